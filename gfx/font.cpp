// Placeholder font: right widths, no glyph shapes yet.
#include "gfx/font.h"

#include "sim/world.h"

const uint8_t font_data[FONT_DATA_SIZE] = {};
const int16_t font_index[256] = {};

namespace {
constexpr uint8_t WIDTHS[256] = {
    5, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,
    9, 10, 10, 10, 5, 10, 10, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    5, 3, 5, 6, 6, 7, 6, 3, 4, 4, 6, 6, 4, 5, 3, 6,
    6, 5, 6, 6, 6, 6, 6, 6, 6, 6, 3, 4, 6, 6, 6, 6,
    8, 6, 6, 6, 6, 6, 6, 6, 6, 4, 6, 7, 6, 8, 7, 7,
    6, 7, 6, 6, 6, 7, 6, 8, 7, 6, 7, 4, 5, 4, 4, 6,
    3, 5, 5, 5, 5, 5, 4, 5, 5, 4, 4, 5, 4, 6, 5, 5,
    5, 5, 3, 5, 4, 5, 5, 6, 5, 5, 5, 4, 2, 4, 6, 4,
    8, 12, 12, 10, 12, 10, 10, 10, 10, 10, 10, 10, 12, 6, 10, 10,
    10, 10, 8, 11, 11, 12, 12, 9, 9, 9, 9, 9, 9, 9, 9, 9,
    9, 9, 10, 11, 11, 8, 10, 10, 10, 10, 9, 4, 3, 3, 5, 5,
    5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 3, 5, 6, 6, 10,
    6, 6, 6, 5, 6, 6, 8, 6, 6, 6, 6, 6, 8, 6, 6, 6,
    5, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 5, 6, 7, 6,
    6, 5, 5, 5, 6, 7, 6, 6, 6, 6, 6, 6, 7, 5, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 5, 6, 4, 5, 7, 5,
};
}  // namespace

int glyph_width(int c) { return WIDTHS[c & 0xFF]; }

void blend_pixel(uint32_t* buf, int x, int y, int r, int g, int b, int a) {
    if (x < 0 || y < 0 || x >= SCREEN_W || y >= SCREEN_H) return;
    uint32_t& p = buf[y * SCREEN_W + x];
    if (a == 255) {
        p = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
        return;
    }
    uint32_t ua = static_cast<uint32_t>(a), na = 255 - ua;
    uint32_t nr = (ua * r + na * ((p >> 16) & 0xFF)) >> 8;
    uint32_t ng = (ua * g + na * ((p >> 8) & 0xFF)) >> 8;
    uint32_t nb = (ua * b + na * (p & 0xFF)) >> 8;
    p = (nr << 16) | (ng << 8) | nb;
}

int draw_char(uint32_t*, int x, int, int c, int, int, int, int) { return x + glyph_width(c); }

int draw_text(uint32_t* buf, int x0, int y, const char* s, int r, int g, int b, int a) {
    int x = x0;
    for (; *s; ++s) {
        if (*s == '\n') {
            x = x0;
            y += LINE_HEIGHT;
        } else if (*s == '\x08') {
            if (!s[1]) break;
            ++s;
        } else {
            x = draw_char(buf, x, y, static_cast<unsigned char>(*s), r, g, b, a);
        }
    }
    return x;
}

int draw_text_clipped(uint32_t* buf, int x, int y, int, const char* s, int r, int g, int b, int a) {
    return draw_text(buf, x, y, s, r, g, b, a);
}

int text_width_n(const char* s, int n) {
    int w = 0;
    for (int i = 0; i < n && s[i]; ++i) w += glyph_width(static_cast<unsigned char>(s[i]));
    return w - 1;
}

int text_width(const char* s) { return text_width_n(s, 1 << 30); }

int text_index_at(const char* s, int p) {
    int sum = 0, i = 0;
    for (; s[i]; ++i) {
        int w = glyph_width(static_cast<unsigned char>(s[i]));
        if (sum + w / 2 >= p) break;
        sum += w;
    }
    return i;
}
