// Placeholder primitives.
#include "gfx/draw.h"

void plot_line(uint32_t*, int, int, int, int, int, int, int, int, int) {}
void draw_rect(uint32_t*, int, int, int, int, int, int, int, int) {}
void fill_rect(uint32_t*, int, int, int, int, int, int, int, int) {}
void clear_rect(uint32_t*, int, int, int, int) {}
void draw_dotted_vline(uint32_t*, int, int, int, int, int, int, int) {}
int draw_tool_icon(uint32_t*, int, int, int, uint32_t) { return 26; }
