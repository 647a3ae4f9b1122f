// Placeholder glow pass.
#include "sim/glow.h"

int glow_kernel[12][12];

void init_glow_kernel() {}
void draw_glow(uint32_t*) {}
