// Drawing stored areas over the framebuffer: a picture blended at a given alpha and the
// dashed frame around a rectangle (used by placing, selection and the stamp browser).
#pragma once

#include <cstdint>

// Blends the w x h image (row-major, 0x00RRGGBB) with its corner at (x, y), black
// pixels included; pixels outside the framebuffer are skipped.
void draw_image_blended(uint32_t* buf, const uint32_t* image, int x, int y, int w, int h, int alpha);

// Every second pixel of the rectangle's border as a preview pixel (inside the world).
void draw_dashed_frame(uint32_t* buf, int x, int y, int w, int h);
