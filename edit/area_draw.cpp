// The blended picture and the dashed frame of stored areas.
#include "edit/area_draw.h"

#include <cstddef>

#include "edit/brush.h"
#include "gfx/font.h"

void draw_image_blended(uint32_t* buf, const uint32_t* image, int x, int y, int w, int h, int alpha) {
    if (!image) return;
    for (int j = 0; j < h; ++j) {
        // Rows are w pixels apart with no padding; widening j first keeps the offset out of int
        // arithmetic.
        const uint32_t* row = image + static_cast<std::size_t>(j) * w;
        for (int i = 0; i < w; ++i) {
            const uint32_t p = row[i];
            blend_pixel(buf, x + i, y + j, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, alpha);
        }
    }
}

void draw_dashed_frame(uint32_t* buf, int x, int y, int w, int h) {
    for (int i = 0; i < w; i += 2) {
        preview_pixel(x + i, y, buf);
        preview_pixel(x + i, y + h - 1, buf);
    }
    // Starts at 2 because the top row already marked (x, y). An 8 x 8 frame marks columns 0, 2, 4,
    // 6 and side rows 2, 4, 6.
    for (int j = 2; j < h; j += 2) {
        preview_pixel(x, y + j, buf);
        preview_pixel(x + w - 1, y + j, buf);
    }
}
