// Text drawing with the built-in font: glyph lookup in the compiled blob (generated
// from gfx/font.txt by tools/fontc), per-pixel blending, strings with newlines and
// colour escapes, one-line clipping with an ellipsis, and the width arithmetic that
// interface layout is built on.
#include "gfx/font.h"

#include "gfx/framebuffer.h"

namespace {

// Only draw_text acts on this byte; clipped drawing and the width functions treat it and its
// letter as ordinary glyphs.
constexpr char ESCAPE = '\x08';

unsigned char byte_at(const char* s, int i) { return static_cast<unsigned char>(s[i]); }

// The colour an escape letter selects; false for a letter that selects none.
bool escape_colour(unsigned char letter, int& r, int& g, int& b) {
    switch (letter) {
        case 'b':
            r = 0, g = 0, b = 255;
            return true;
        case 'g':
            r = 192, g = 192, b = 192;
            return true;
        case 'o':
            r = 255, g = 216, b = 32;
            return true;
        case 'r':
            r = 255, g = 0, b = 0;
            return true;
        case 'w':
            r = 255, g = 255, b = 255;
            return true;
        default:
            return false;
    }
}

}  // namespace

int glyph_width(int c) { return static_cast<int8_t>(font_data[font_index[c & 0xFF]]); }

void blend_pixel(uint32_t* buf, int x, int y, int r, int g, int b, int a) {
    if (x < 0 || y < 0 || x >= SCREEN_W || y >= SCREEN_H) return;
    uint32_t& p = buf[y * SCREEN_W + x];
    // The blend below divides by 256, not 255, so white over white would come out as 254; full
    // alpha stores the colour exactly instead.
    if (a == 255) {
        p = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
        return;
    }
    const uint32_t ua = static_cast<uint32_t>(a), na = 255 - ua;
    const uint32_t nr = (ua * static_cast<uint32_t>(r) + na * ((p >> 16) & 0xFF)) >> 8;
    const uint32_t ng = (ua * static_cast<uint32_t>(g) + na * ((p >> 8) & 0xFF)) >> 8;
    const uint32_t nb = (ua * static_cast<uint32_t>(b) + na * (p & 0xFF)) >> 8;
    p = (nr << 16) | (ng << 8) | nb;
}

int draw_char(uint32_t* buf, int x, int y, int c, int r, int g, int b, int a) {
    const uint8_t* rec = font_data + font_index[c & 0xFF];
    const int w = static_cast<int8_t>(rec[0]);
    const uint8_t* bits = rec + 1;
    int n = 0;  // pixel number within the record
    for (int row = 0; row < FONT_HEIGHT; ++row)
        for (int col = 0; col < w; ++col, ++n) {
            // Pixels are packed four to a byte, lowest bits first, with no padding between rows:
            // in a glyph 5 wide, row 1 starts at n = 5, bits 2-3 of byte 1.
            const int k = (bits[n >> 2] >> ((n & 3) * 2)) & 3;
            blend_pixel(buf, x + col, y + row, r, g, b, (a * k) / 3);
        }
    return x + w;
}

int draw_text(uint32_t* buf, int x0, int y, const char* s, int r, int g, int b, int a) {
    int x = x0;
    for (int i = 0; s[i]; ++i) {
        if (s[i] == '\n') {
            x = x0;
            y += LINE_HEIGHT;
        } else if (s[i] == ESCAPE) {
            // Taking the terminator as a letter would let the loop step past it and read beyond
            // the string.
            if (!s[i + 1]) break;  // an escape as the last byte ends the string
            // The new colour lasts across newlines to the end of the string; an unknown letter is
            // swallowed without effect.
            escape_colour(byte_at(s, ++i), r, g, b);
        } else {
            x = draw_char(buf, x, y, byte_at(s, i), r, g, b, a);
        }
    }
    return x;
}

int draw_text_clipped(uint32_t* buf, int x0, int y, int w, const char* s, int r, int g, int b, int a) {
    const int limit = x0 + w - 5;
    int x = x0;
    int i = 0;
    for (; s[i]; ++i) {
        // A character is drawn if it ends before limit or if the whole rest fits in w. With x0 =
        // 0, w = 50 and x = 40, a final "A" (6 wide) is drawn since 40 + 5 < 50, while "AA"
        // reaches 51 and becomes dots.
        if (!(x + glyph_width(byte_at(s, i)) < limit || x + text_width(s + i) < limit + 5)) break;
        x = draw_char(buf, x, y, byte_at(s, i), r, g, b, a);
    }
    if (s[i])
        for (int k = 0; k < 3; ++k) x = draw_char(buf, x, y, '.', r, g, b, a);
    return x;
}

int text_width_n(const char* s, int n) {
    int w = 0;
    for (int i = 0; i < n && s[i]; ++i) w += glyph_width(byte_at(s, i));
    // The last glyph's final column is left out, so "A" (advance 6) measures 5 and an empty string
    // -1.
    return w - 1;
}

int text_width(const char* s) {
    int w = 0;
    for (int i = 0; s[i]; ++i) w += glyph_width(byte_at(s, i));
    return w - 1;
}

int text_index_at(const char* s, int p) {
    int sum = 0, i = 0;
    for (; s[i]; ++i) {
        const int w = glyph_width(byte_at(s, i));
        // A glyph's left half picks its own index, the right half the next: in "AB", 6 pixels
        // each, p = 3 gives 0 and p = 4 gives 1.
        if (sum + w / 2 >= p) break;
        sum += w;
    }
    return i;
}
