// The shapes a particle is drawn with, all around its pixel (nx, ny) in the world area
// of the framebuffer: the plain pixel, the blend, the soft sprite, the diamond, the
// 3 x 3 pattern, the radiation halo, and the glow add into the cell grid.
#pragma once

#include <cstdint>

#include "render/palettes.h"

constexpr int NO_RING = -1;  // a sprite ring that is not drawn

// Stores 0xRRGGBB at world pixel (x, y), no blending; nothing outside the world.
void put_pixel(uint32_t* fb, int x, int y, uint32_t colour);

// blend_world_pixel with one colour record.
void blend(uint32_t* fb, int x, int y, Rgb c, int alpha);

// The colour at (nx, ny) with alpha a, the four side neighbours with b, the four corner
// neighbours with c; NO_RING leaves a ring out.
void sprite(uint32_t* fb, int nx, int ny, Rgb colour, int a, int b, int c);

// A soft diamond of radius 3: for |dx| + |dy| = d, alpha 30 if d < 2, then 10 if
// 0 < d < 4, then 20 if d = 2.
void diamond(uint32_t* fb, int nx, int ny, Rgb colour);

// The 3 x 3 block: alpha a at the centre, b at the side neighbours, c at the corners.
void pattern(uint32_t* fb, int nx, int ny, Rgb colour, int a, int b, int c);

// Four faint 8 x 8 squares (offsets 2..9 on both axes, all four quadrants) at alpha 5,
// leaving a two-pixel cross free around the particle.
void radiation_halo(uint32_t* fb, int nx, int ny, Rgb colour);

// Adds (r, g, b) to the glow of the cell of pixel (nx, ny), each channel held to
// 0..cap.
void glow_add(int nx, int ny, int r, int g, int b, int cap = 255);
