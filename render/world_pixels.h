// The world-area pixel helpers of the particle, wall and glow drawing.
#pragma once

#include <cstdint>

// Blend (r, g, b) into world pixel (x, y) with alpha a; nothing outside the world.
void blend_world_pixel(uint32_t* fb, int x, int y, int r, int g, int b, int a);
// Pixel p with (r, g, b) scaled by a added, each channel held at 255 (and at 0 for
// negative sums).
inline uint32_t added_light(uint32_t p, int r, int g, int b, int a) {
    const auto channel = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    const int pr = static_cast<int>((p >> 16) & 0xFF), pg = static_cast<int>((p >> 8) & 0xFF),
              pb = static_cast<int>(p & 0xFF);
    // A sum of 65536 or more shifts to 256 or more, which the channel holds at 255.
    return (channel((r * a + pr * 255) >> 8) << 16) | (channel((g * a + pg * 255) >> 8) << 8) |
           channel((b * a + pb * 255) >> 8);
}

// Add (r, g, b) scaled by a to world pixel (x, y), saturating; nothing outside the world.
void add_world_pixel(uint32_t* fb, int x, int y, int r, int g, int b, int a);
// Blend (r, g, b) into the eight neighbours of world pixel (x, y).
void glow_pixel(uint32_t* fb, int x, int y, int r, int g, int b);
