// Stamp previews: a stamp's picture shrunk to fit 102 x 64 by averaging blocks of its
// drawn (non-zero) pixels, so that empty parts of a stamp do not darken its contents.
#include <algorithm>
#include <cstring>

#include "store/stamps.h"

namespace {

// The rounded average colour of the non-zero pixels of the block; a single pixel (or
// none) is taken as it is.
uint32_t block_average(const uint32_t* image, int w, int x0, int y0, int x1, int y1) {
    uint32_t r = 0, g = 0, b = 0, k = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = image[static_cast<std::size_t>(y) * w + x];
            if (p == 0) continue;
            r += (p >> 16) & 0xFF;
            g += (p >> 8) & 0xFF;
            b += p & 0xFF;
            ++k;
        }
    }
    if (k >= 2) {
        r = (r + k / 2) / k;
        g = (g + k / 2) / k;
        b = (b + k / 2) / k;
    }
    return (r << 16) | (g << 8) | b;
}

}  // namespace

void stamp_shrink(const uint32_t* image, int w, int h, uint32_t* out, int& out_w, int& out_h) {
    out_w = out_h = 0;
    if (!image || w <= 0 || h <= 0) return;
    if (w <= STAMP_THUMB_W && h <= STAMP_THUMB_H) {
        std::memcpy(out, image, sizeof(uint32_t) * static_cast<std::size_t>(w) * h);
        out_w = w;
        out_h = h;
        return;
    }
    const int n = std::max((w + STAMP_THUMB_W - 1) / STAMP_THUMB_W, (h + STAMP_THUMB_H - 1) / STAMP_THUMB_H);
    out_w = (w + n - 1) / n;
    out_h = (h + n - 1) / n;
    for (int r = 0; r < out_h; ++r) {
        for (int c = 0; c < out_w; ++c) {
            const int x0 = c * n, y0 = r * n;
            out[r * out_w + c] = block_average(image, w, x0, y0, std::min(x0 + n, w), std::min(y0 + n, h));
        }
    }
}
