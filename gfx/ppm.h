// Binary PPM images: the frame dumps of the P key and the runner's pictures.
#pragma once

#include <cstdint>
#include <vector>

// The bytes of a binary PPM file of w x h pixels (row stride `stride`, 0x00RRGGBB);
// empty when the size is negative.
std::vector<uint8_t> ppm_encode(const uint32_t* pixels, int w, int h, int stride);
