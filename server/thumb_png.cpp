/*
 * Draws a compressed thumbnail into a 32-bit picture, repacks its top-left corner as RGB bytes and
 * has libpng encode that in memory.
 */
#include "server/thumb_png.h"

#include <png.h>

#include "gfx/framebuffer.h"
#include "sim/world.h"
#include "store/thumb.h"

bool thumb_png(const std::vector<uint8_t>& thumb, int scale, std::string& png) {
    // Checked before the divisions below; at scale 8 the result is 76 x 48 pixels.
    if (scale < 1 || scale > 8) return false;
    // The renderer draws into a screen-sized picture of our own, then the corner is cut.
    std::vector<uint32_t> picture(static_cast<std::size_t>(SCREEN_W) * SCREEN_H);
    if (thumb_render(thumb.data(), thumb.size(), true, picture.data(), 0, 0, scale) != THUMB_OK) return false;
    const int w = SIM_W / scale, h = SIM_H / scale;
    std::vector<uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Source rows are SCREEN_W pixels apart, but output rows only w, with no padding.
            const uint32_t p = picture[static_cast<std::size_t>(y) * SCREEN_W + x];
            uint8_t* out = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            out[0] = static_cast<uint8_t>(p >> 16);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p);
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes. Row stride 0
    // means tightly packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return false;
    png.resize(size);
    const bool written = png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr) != 0;
    // A failed write leaves `png` empty, while the earlier returns leave it as it was.
    png.resize(written ? size : 0);
    png_image_free(&image);
    return written;
}
