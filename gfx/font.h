// The built-in proportional bitmap font (256 glyphs of code page 1251, 10 rows high,
// 2-bit coverage) and the text operations on a 626 x 424 framebuffer. blend_pixel is
// the single pixel operation under the text, rectangles and icons.
#pragma once

#include <cstdint>

constexpr int FONT_HEIGHT = 10;   // glyph rows
constexpr int LINE_HEIGHT = 12;   // pixels between the tops of two lines of draw_text
constexpr int FONT_DATA_SIZE = 4523;

extern const uint8_t font_data[FONT_DATA_SIZE];  // glyph records back to back in code order
extern const int16_t font_index[256];            // offset of each code's record

// Width in pixels (and pen advance) of the glyph of byte c.
int glyph_width(int c);

// Blends (r, g, b) with alpha a into framebuffer pixel (x, y); nothing outside 626 x 424.
void blend_pixel(uint32_t* buf, int x, int y, int r, int g, int b, int a);

int draw_char(uint32_t* buf, int x, int y, int c, int r, int g, int b, int a);
int draw_text(uint32_t* buf, int x, int y, const char* s, int r, int g, int b, int a);
int draw_text_clipped(uint32_t* buf, int x, int y, int w, const char* s, int r, int g, int b, int a);
int text_width(const char* s);
int text_width_n(const char* s, int n);
int text_index_at(const char* s, int p);
