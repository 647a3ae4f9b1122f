// Placeholder brushes.
#include "edit/brush.h"

int paint_brush(int, int, int, int) { return 1; }
void paint_line(int, int, int, int, int, int) {}
void paint_box(int, int, int, int, int) {}
int flood_fill_particles(int, int, int, int, int) { return 1; }
void erase_pixel(int, int) {}
void draw_brush_outline(uint32_t*, int, int, int, int) {}
void preview_line(int, int, int, int, uint32_t*) {}
void preview_pixel(int, int, uint32_t*) {}
