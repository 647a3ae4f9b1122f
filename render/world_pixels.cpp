// Pixel operations clipped to the world area (612 x 384) of the framebuffer: the alpha
// blend, the saturating add used for light (streamlines, glow), and the soft
// eight-neighbour glow around a pixel.
#include "render/world_pixels.h"

#include "sim/world.h"

namespace {

// Channel values outside 0..255 (from a caller's arithmetic) are held to the byte so
// that they never spill into the neighbouring channel.
uint32_t channel(int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

uint32_t pack(int r, int g, int b) { return (channel(r) << 16) | (channel(g) << 8) | channel(b); }

int red(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

}  // namespace

void blend_world_pixel(uint32_t* fb, int x, int y, int r, int g, int b, int a) {
    if (!in_world(x, y)) return;
    uint32_t& p = fb[y * SCREEN_W + x];
    if (a == 255) {
        p = pack(r, g, b);
        return;
    }
    const int na = 255 - a;
    p = pack((r * a + red(p) * na) >> 8, (g * a + green(p) * na) >> 8, (b * a + blue(p) * na) >> 8);
}

void add_world_pixel(uint32_t* fb, int x, int y, int r, int g, int b, int a) {
    if (!in_world(x, y)) return;
    uint32_t& p = fb[y * SCREEN_W + x];
    p = added_light(p, r, g, b, a);
}

void glow_pixel(uint32_t* fb, int x, int y, int r, int g, int b) {
    constexpr int SIDE_ALPHA = 112;
    constexpr int CORNER_ALPHA = 64;
    blend_world_pixel(fb, x + 1, y, r, g, b, SIDE_ALPHA);
    blend_world_pixel(fb, x - 1, y, r, g, b, SIDE_ALPHA);
    blend_world_pixel(fb, x, y + 1, r, g, b, SIDE_ALPHA);
    blend_world_pixel(fb, x, y - 1, r, g, b, SIDE_ALPHA);
    blend_world_pixel(fb, x + 1, y - 1, r, g, b, CORNER_ALPHA);
    blend_world_pixel(fb, x - 1, y - 1, r, g, b, CORNER_ALPHA);
    blend_world_pixel(fb, x + 1, y + 1, r, g, b, CORNER_ALPHA);
    blend_world_pixel(fb, x - 1, y + 1, r, g, b, CORNER_ALPHA);
}
