// Test helper: tells whether a screenshot shows a line of text as the program draws
// it. The text is drawn with the program's own font into a black framebuffer, and every
// pixel of its box (its width by the font's height, from (X, Y)) is compared with the
// screenshot, where the framebuffer lies at (WIN_X, WIN_Y) scaled by SCALE; the
// screenshot's background there must be black as the program's dialogs clear it.
// Usage: text_shown SHOT.ppm WIN_X WIN_Y SCALE X Y RRGGBB TEXT [RIGHT]
// TEXT is UTF-8; X written as "R" followed by a number is where the text ends (it is
// drawn at that number minus its width, as right-aligned labels are). With RIGHT, only
// the columns left of it are compared (a text that runs over a frame). Exit status 0 when every pixel matches within a tolerance, 1 when not
// (the first mismatch is printed), 2 on bad usage or an unreadable picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "sim/world.h"
#include "tests/gui/ppm_image.h"

namespace {

constexpr int TOLERANCE = 40;

std::string to_cp1251(const char* s) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        char32_t cp = *p;
        int extra = 0;
        if (cp >= 0xF0) cp &= 0x07, extra = 3;
        else if (cp >= 0xE0) cp &= 0x0F, extra = 2;
        else if (cp >= 0xC0) cp &= 0x1F, extra = 1;
        ++p;
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra) cp = cp << 6 | (*p++ & 0x3F);
        const int b = cp1251_byte(cp);
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

uint32_t fb[SCREEN_W * SCREEN_H];

}  // namespace

int main(int argc, char** argv) {
    if (argc != 9 && argc != 10) {
        std::fprintf(stderr, "usage: text_shown SHOT.ppm WIN_X WIN_Y SCALE X Y RRGGBB TEXT [RIGHT]\n");
        return 2;
    }
    const long win_x = std::atol(argv[2]), win_y = std::atol(argv[3]), scale = std::atol(argv[4]);
    const long colour = std::strtol(argv[7], nullptr, 16);
    const std::string text = to_cp1251(argv[8]);
    const int w = text_width(text.c_str());
    const int x0 = argv[5][0] == 'R' ? std::atoi(argv[5] + 1) - w : std::atoi(argv[5]), y0 = std::atoi(argv[6]);
    const int right = argc == 10 ? std::atoi(argv[9]) : x0 + w;
    PpmImage image;
    std::string error;
    if (scale < 1 || !read_ppm_image(argv[1], image, error)) {
        std::fprintf(stderr, "text_shown: %s\n", scale < 1 ? "the scale is 1 or more" : error.c_str());
        return 2;
    }

    draw_text(fb, x0, y0, text.c_str(), static_cast<int>(colour >> 16 & 255), static_cast<int>(colour >> 8 & 255),
              static_cast<int>(colour & 255), 255);
    for (int y = y0; y < y0 + FONT_HEIGHT; ++y) {
        for (int x = x0; x < x0 + w && x < right; ++x) {
            if (x < 0 || y < 0 || x >= SCREEN_W || y >= SCREEN_H) continue;
            const long sx = win_x + x * scale, sy = win_y + y * scale;
            if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) return 1;
            const unsigned char* p = image.at(sx, sy);
            const uint32_t want = fb[y * SCREEN_W + x];
            const int want_rgb[3] = {static_cast<int>(want >> 16 & 255), static_cast<int>(want >> 8 & 255),
                                     static_cast<int>(want & 255)};
            for (int c = 0; c < 3; ++c) {
                if (std::abs(p[c] - want_rgb[c]) > TOLERANCE) {
                    std::printf("text_shown: at (%d, %d) the screen has %02x%02x%02x, the text %06x\n", x, y, p[0],
                                p[1], p[2], want);
                    return 1;
                }
            }
        }
    }
    return 0;
}
