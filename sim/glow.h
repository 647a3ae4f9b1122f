// The glow field's drawing pass of the fire, blob and fancy display modes.
#pragma once

#include <cstdint>

extern int glow_kernel[12][12];

void init_glow_kernel();     // once at start-up
void draw_glow(uint32_t* fb);  // paints the glow field as soft light, then decays it
