// The particle drawing's shapes: pixel, blend, sprite, diamond, pattern, radiation halo
// and the glow add. Every write is clipped to the world area.
#include "render/draw_shapes.h"

#include "sim/world.h"

namespace {

// The blend of blend_world_pixel, compiled into the shapes' loops: the particle drawing
// runs it up to a few hundred times per particle. Byte channels never leave 0..255 here.
inline void blend_in_world(uint32_t* fb, int x, int y, Rgb c, int alpha) {
    if (!in_world(x, y)) return;
    uint32_t& p = fb[y * SCREEN_W + x];
    if (alpha == 255) {
        p = pack_rgb(c);
        return;
    }
    const uint32_t a = static_cast<uint32_t>(alpha), na = 255 - a;
    const uint32_t r = (c.r * a + ((p >> 16) & 0xFF) * na) >> 8;
    const uint32_t g = (c.g * a + ((p >> 8) & 0xFF) * na) >> 8;
    const uint32_t b = (c.b * a + (p & 0xFF) * na) >> 8;
    p = (r << 16) | (g << 8) | b;
}

}  // namespace

void put_pixel(uint32_t* fb, int x, int y, uint32_t colour) {
    if (in_world(x, y)) fb[y * SCREEN_W + x] = colour;
}

void blend(uint32_t* fb, int x, int y, Rgb c, int alpha) { blend_in_world(fb, x, y, c, alpha); }

void sprite(uint32_t* fb, int nx, int ny, Rgb colour, int a, int b, int c) {
    if (a != NO_RING) blend_in_world(fb, nx, ny, colour, a);
    if (b != NO_RING) {
        blend_in_world(fb, nx + 1, ny, colour, b);
        blend_in_world(fb, nx - 1, ny, colour, b);
        blend_in_world(fb, nx, ny + 1, colour, b);
        blend_in_world(fb, nx, ny - 1, colour, b);
    }
    if (c != NO_RING) {
        blend_in_world(fb, nx + 1, ny - 1, colour, c);
        blend_in_world(fb, nx - 1, ny - 1, colour, c);
        blend_in_world(fb, nx + 1, ny + 1, colour, c);
        blend_in_world(fb, nx - 1, ny + 1, colour, c);
    }
}

void diamond(uint32_t* fb, int nx, int ny, Rgb colour) {
    for (int dx = -3; dx <= 3; ++dx) {
        for (int dy = -3; dy <= 3; ++dy) {
            const int d = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
            if (d > 3) continue;
            if (d < 2) blend_in_world(fb, nx + dx, ny + dy, colour, 30);
            if (d > 0) blend_in_world(fb, nx + dx, ny + dy, colour, 10);
            if (d == 2) blend_in_world(fb, nx + dx, ny + dy, colour, 20);
        }
    }
}

void pattern(uint32_t* fb, int nx, int ny, Rgb colour, int a, int b, int c) {
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const int alpha = dx == 0 && dy == 0 ? a : (dx == 0 || dy == 0) ? b : c;
            blend_in_world(fb, nx + dx, ny + dy, colour, alpha);
        }
    }
}

void radiation_halo(uint32_t* fb, int nx, int ny, Rgb colour) {
    constexpr int ALPHA = 5;
    // Every pixel of the four squares is blended once, so the order is free: row by row
    // keeps the writes close together.
    for (int b = 2; b <= 9; ++b) {
        for (int a = 2; a <= 9; ++a) {
            blend_in_world(fb, nx + a, ny - b, colour, ALPHA);
            blend_in_world(fb, nx - a, ny + b, colour, ALPHA);
            blend_in_world(fb, nx + a, ny + b, colour, ALPHA);
            blend_in_world(fb, nx - a, ny - b, colour, ALPHA);
        }
    }
}

namespace {

void add_channel(uint8_t& glow, int v, int cap) {
    int sum = glow + v;
    if (sum > cap) sum = cap;
    if (sum < 0) sum = 0;
    glow = static_cast<uint8_t>(sum);
}

}  // namespace

void glow_add(int nx, int ny, int r, int g, int b, int cap) {
    if (!in_world(nx, ny)) return;
    const int cx = nx / CELL_SIZE, cy = ny / CELL_SIZE;
    add_channel(glow_r[cy][cx], r, cap);
    add_channel(glow_g[cy][cx], g, cap);
    add_channel(glow_b[cy][cx], b, cap);
}
