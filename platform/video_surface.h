// Internals of the video layer that its tests reach as well: the window, the reset of
// the input values, and the copy of a block of framebuffer pixels onto an SDL surface
// at scale 1 or 2.
#pragma once

#include <SDL.h>

#include <cstdint>

// The window opened by video_open; null while none is open.
SDL_Window* video_window();

// Clears the input values of the event pump and the tracked mouse; zoom_key back to
// 'z'. Called by video_open.
void input_reset();

// Copies a w x h block of 0x00RRGGBB pixels (row stride `stride` pixels) onto `dst` at
// framebuffer position (x, y), each pixel as a scale x scale square (scale 1 or 2), in
// the surface's own pixel format and at its own pitch. The part of the block that falls
// outside the surface is skipped. Returns 0 when the surface cannot be locked or its
// format cannot be written (nothing drawn), else 1.
int copy_to_surface(SDL_Surface* dst, int x, int y, int w, int h, const uint32_t* pixels, int stride,
                    int scale);
