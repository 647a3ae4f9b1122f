// tevrin-fontdraft: one-off helper that printed the first draft of the letters in
// gfx/font.txt from DejaVu Sans, each glyph scaled to its width in the font's width
// table, on a baseline below row 6, in four coverage levels. The art was then redrawn
// by hand; this tool is kept only to show where the draft came from. Not part of the
// build:
//   g++ -std=c++20 -I. -I/usr/include/freetype2 tools/fontdraft/fontdraft.cpp -lfreetype -o fontdraft
//   ./fontdraft /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf > draft.txt
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "gfx/cp1251.h"
#include "gfx/font_widths.h"

namespace {

constexpr int ROWS = 10;
constexpr int BASELINE = 7;  // rows 0..6 are above the baseline

bool is_letter_code(int c) { return (c >= 0x21 && c <= 0x7E) || c >= 0xC0 || c == 0xB8 || c == 0xA5; }

void draft(FT_Face face, int code, double em_px) {
    const int w = FONT_WIDTHS[code];
    int grid[ROWS][16] = {};
    char32_t cp = code == 0xA5 ? U'\u0153' : cp1251_code_point(static_cast<unsigned char>(code));
    if (is_letter_code(code) && FT_Get_Char_Index(face, cp)) {
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(em_px * 64), 72, 72);
        FT_Load_Char(face, cp, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
        // Squeeze or stretch the outline so that its ink fits the glyph's width less
        // one column of spacing.
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        const double ink = (box.xMax - box.xMin) / 64.0;
        const double target = std::max(1.0, w - 1.0);
        const double sx = ink > target ? target / ink : 1.0;
        FT_Matrix m = {static_cast<FT_Fixed>(sx * 65536), 0, 0, 65536};
        FT_Outline_Transform(&face->glyph->outline, &m);
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        const double left = (target - (box.xMax - box.xMin) / 64.0) / 2.0;
        FT_Outline_Translate(&face->glyph->outline, static_cast<FT_Pos>((left * 64) - box.xMin), 0);
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        const FT_Bitmap& bm = face->glyph->bitmap;
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x) {
                const int gy = BASELINE - face->glyph->bitmap_top + static_cast<int>(y);
                const int gx = face->glyph->bitmap_left + static_cast<int>(x);
                if (gy < 0 || gy >= ROWS || gx < 0 || gx >= w) continue;
                const int v = bm.buffer[y * bm.pitch + x];
                grid[gy][gx] = v < 40 ? 0 : v < 120 ? 1 : v < 200 ? 2 : 3;
            }
    }
    std::printf("0x%02X\n", code);
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < w; ++x) std::putchar(".+*#"[grid[y][x]]);
        std::putchar('\n');
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fontdraft FONT.ttf [EM_PIXELS]\n");
        return 2;
    }
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[1], 0, &face)) {
        std::fprintf(stderr, "fontdraft: cannot load %s\n", argv[1]);
        return 1;
    }
    const double em = argc > 2 ? std::atof(argv[2]) : 9.6;
    for (int c = 0; c < 256; ++c) draft(face, c, em);
    return 0;
}
