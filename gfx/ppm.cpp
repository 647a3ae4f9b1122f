/*
 * Builds a binary PPM image in memory, a text header followed by three bytes per pixel, top row
 * first and without the gaps that stride leaves between source rows.
 */
#include "gfx/ppm.h"

#include <cstdio>
#include <string>

std::vector<uint8_t> ppm_encode(const uint32_t* pixels, int w, int h, int stride) {
    if (w < 0 || h < 0) return {};
    char header[48];
    const int n = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", w, h);
    std::vector<uint8_t> bytes(header, header + n);
    bytes.reserve(bytes.size() + 3 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = pixels + static_cast<long>(y) * stride;
        for (int x = 0; x < w; ++x) {
            // Red, green, blue is the order PPM requires; each cast keeps the low 8 bits.
            bytes.push_back(static_cast<uint8_t>(src[x] >> 16));
            bytes.push_back(static_cast<uint8_t>(src[x] >> 8));
            bytes.push_back(static_cast<uint8_t>(src[x]));
        }
    }
    return bytes;
}
