// The world-area pixel helpers of the particle, wall and glow drawing.
#pragma once

#include <cstdint>

// Blend (r, g, b) into world pixel (x, y) with alpha a; nothing outside the world.
void blend_world_pixel(uint32_t* fb, int x, int y, int r, int g, int b, int a);
// Add (r, g, b) scaled by a to world pixel (x, y), saturating; nothing outside the world.
void add_world_pixel(uint32_t* fb, int x, int y, int r, int g, int b, int a);
// Blend (r, g, b) into the eight neighbours of world pixel (x, y).
void glow_pixel(uint32_t* fb, int x, int y, int r, int g, int b);
