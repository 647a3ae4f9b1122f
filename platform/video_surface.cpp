// Copying framebuffer pixels onto an SDL surface: whole rows with a block copy when
// the surface already holds 0x00RRGGBB words, else converted by the library; at scale 2
// each pixel is doubled into a row buffer and that row written twice.
#include "platform/video_surface.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int MAX_ROW_PIXELS = 4096;   // widest surface row written
uint32_t doubled_row[MAX_ROW_PIXELS];  // one source row at scale 2

// Writes n pixels of 0x00RRGGBB words to a surface row position in the surface format.
bool write_row(SDL_Surface* dst, uint8_t* to, const uint32_t* from, int n) {
    if (dst->format->format == SDL_PIXELFORMAT_RGB888) {
        std::memcpy(to, from, sizeof(uint32_t) * static_cast<size_t>(n));
        return true;
    }
    return SDL_ConvertPixels(n, 1, SDL_PIXELFORMAT_RGB888, from, n * 4, dst->format->format, to,
                             dst->pitch) == 0;
}

}  // namespace

int copy_to_surface(SDL_Surface* dst, int x, int y, int w, int h, const uint32_t* pixels, int stride,
                    int scale) {
    if (!dst || !pixels) return 0;
    scale = scale == 2 ? 2 : 1;

    // Clip the block to the surface, in framebuffer pixels.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min({x + w, dst->w / scale, MAX_ROW_PIXELS / scale});
    const int y1 = std::min(y + h, dst->h / scale);
    if (x0 >= x1 || y0 >= y1) return 1;
    const int cols = x1 - x0;
    const int bytes_per_pixel = dst->format->BytesPerPixel;

    const bool locked = SDL_MUSTLOCK(dst);
    if (locked && SDL_LockSurface(dst) != 0) return 0;

    bool ok = true;
    for (int row = y0; row < y1 && ok; ++row) {
        const uint32_t* src = pixels + static_cast<long>(row - y) * stride + (x0 - x);
        uint8_t* to = static_cast<uint8_t*>(dst->pixels) + static_cast<long>(row) * scale * dst->pitch +
                      static_cast<long>(x0) * scale * bytes_per_pixel;
        if (scale == 1) {
            ok = write_row(dst, to, src, cols);
            continue;
        }
        for (int i = 0; i < cols; ++i) doubled_row[2 * i] = doubled_row[2 * i + 1] = src[i];
        ok = write_row(dst, to, doubled_row, 2 * cols) &&
             write_row(dst, to + dst->pitch, doubled_row, 2 * cols);
    }

    if (locked) SDL_UnlockSurface(dst);
    return ok ? 1 : 0;
}
