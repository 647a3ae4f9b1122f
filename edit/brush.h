// Putting the selected tool into the world: round brushes for elements, the eraser and
// the air/heat pseudo-tools, square brushes in whole cells for walls, lines, boxes and
// the scan-line flood fill; plus the brush outline and the line previews.
#pragma once

#include <cstdint>

int paint_brush(int x, int y, int r, int c);                   // 0 if a creation failed
void paint_line(int x1, int y1, int x2, int y2, int r, int c);
void paint_box(int x1, int y1, int x2, int y2, int c);
int flood_fill_particles(int x, int y, int c, int cm, int bm);  // 0 if cut short
void erase_pixel(int x, int y);
void draw_brush_outline(uint32_t* fb, int x, int y, int c, int r);
void preview_line(int x1, int y1, int x2, int y2, uint32_t* fb);
void preview_pixel(int x, int y, uint32_t* fb);
