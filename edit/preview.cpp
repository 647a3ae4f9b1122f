// Cursor feedback drawn into the framebuffer: the brush outline under the cursor and the
// rubber-band line of a line or box drag. Every mark is a single preview pixel, dark on
// light ground and light on dark ground.
#include <cstdint>

#include "edit/brush.h"
#include "edit/brush_shapes.h"

namespace {

constexpr uint32_t PREVIEW_DARK = 0x404040;
constexpr uint32_t PREVIEW_LIGHT = 0xC0C0C0;

// The edge of the disc of radius r, mirrored into all four quadrants.
void disc_outline(uint32_t* fb, int x, int y, int r) {
    const int rr = r * r;
    for (int i = 0; i <= r; ++i) {
        for (int j = 0; j <= r; ++j) {
            if (j * j + i * i > rr) continue;
            if ((j + 1) * (j + 1) + i * i <= rr && j * j + (i + 1) * (i + 1) <= rr) continue;
            preview_pixel(x + j, y + i, fb);
            if (i != 0) preview_pixel(x + j, y - i, fb);
            if (j != 0) preview_pixel(x - j, y + i, fb);
            if (i != 0 && j != 0) preview_pixel(x - j, y - i, fb);
        }
    }
}

// The border of the square of cells that the wall brush of radius r paints at (x, y).
void square_outline(uint32_t* fb, int x, int y, int r) {
    const int n = CELL_SIZE * (r / CELL_SIZE);
    const int e = n % 8 != 0 ? 2 : 0;
    const int left = CELL_SIZE * cell_coord(x) - n / 2 + e;
    const int top = CELL_SIZE * cell_coord(y) - n / 2 + e;
    const int side = n + 3;  // offset of the far edge
    for (int i = 0; i <= side; ++i) {
        preview_pixel(left + i, top, fb);
        preview_pixel(left + i, top + side, fb);
    }
    for (int i = 1; i < side; ++i) {
        preview_pixel(left, top + i, fb);
        preview_pixel(left + side, top + i, fb);
    }
}

}  // namespace

void draw_brush_outline(uint32_t* fb, int x, int y, int c, int r) {
    if (c < ELEMENT_COUNT || is_pseudo_tool(c)) {
        if (r < 1)
            preview_pixel(x, y, fb);
        else
            disc_outline(fb, x, y, r);
    } else {
        square_outline(fb, x, y, r);
    }
}

void preview_pixel(int x, int y, uint32_t* fb) {
    if (!in_world(x, y)) return;
    uint32_t& p = fb[y * SCREEN_W + x];
    const uint32_t red = (p >> 16) & 0xFF;
    const uint32_t green = (p >> 8) & 0xFF;
    const uint32_t blue = p & 0xFF;
    p = blue + 3 * green + 2 * red >= 512 ? PREVIEW_DARK : PREVIEW_LIGHT;
}

void preview_line(int x1, int y1, int x2, int y2, uint32_t* fb) {
    walk_line(
        x1, y1, x2, y2, [fb](int x, int y) { preview_pixel(x, y, fb); }, [](int, int) {});
}
