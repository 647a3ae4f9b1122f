// Drawing primitives on 32-bit 0x00RRGGBB buffers. Every pixel write is clipped to its
// buffer.
#pragma once

#include <cstdint>

// Opaque line from (x1, y1) to (x2, y2) in a buffer `stride` pixels wide and `height`
// rows high; pixels outside it are skipped.
void plot_line(uint32_t* buf, int x1, int y1, int x2, int y2, int r, int g, int b, int stride, int height);

// Framebuffer (626 x 424) rectangles: the outline covers columns x..x+w, rows y..y+h.
void draw_rect(uint32_t* buf, int x, int y, int w, int h, int r, int g, int b, int a);
void fill_rect(uint32_t* buf, int x, int y, int w, int h, int r, int g, int b, int a);
void clear_rect(uint32_t* buf, int x, int y, int w, int h);
void draw_dotted_vline(uint32_t* buf, int x, int y, int h, int r, int g, int b, int a);

// Opaque store and blend into framebuffer pixel (x, y), skipped outside 626 x 424; the
// wide coordinates take any sum of a position and an offset.
void put_fb_pixel(uint32_t* buf, long long x, long long y, uint32_t colour);
void blend_fb_pixel(uint32_t* buf, long long x, long long y, int r, int g, int b, int a);
