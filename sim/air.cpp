// Placeholder air field.
#include "sim/air.h"

float air_kernel[3][3];

bool blocks_air(int, int) { return false; }
void air_init_kernel() {}
void air_damp_edges() {}
void air_clear_at_walls() {}
void air_step() {}
void air_draw(uint32_t*) {}
void draw_streamlines(uint32_t*) {}
