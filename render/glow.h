// The glow field's pass of the fire, blob and fancy display modes: each cell's glow is
// painted as a soft spot of light, then spreads to its neighbours and decays.
#pragma once

#include <cstdint>

constexpr int GLOW_KERNEL_SIZE = 12;

// Alphas of the soft spot, [row][column]; row 11 and column 11 stay 0.
extern int glow_kernel[GLOW_KERNEL_SIZE][GLOW_KERNEL_SIZE];

void init_glow_kernel();       // once at start-up
void draw_glow(uint32_t* fb);  // paints the glow field as soft light, then decays it
