// The glow pass: a 12 x 12 kernel of alphas built from a Gaussian summed over the 16
// sub-positions of a cell, painted additively around every glowing cell; then each
// cell takes an eighth of its neighbours' glow, halves, and loses 4.
#include "render/glow.h"

#include <cmath>

#include "render/world_pixels.h"
#include "sim/world.h"

int glow_kernel[GLOW_KERNEL_SIZE][GLOW_KERNEL_SIZE];

void init_glow_kernel() {
    float acc[GLOW_KERNEL_SIZE][GLOW_KERNEL_SIZE] = {};
    for (int sx = 0; sx < CELL_SIZE; ++sx)
        for (int sy = 0; sy < CELL_SIZE; ++sy)
            for (int dx = -4; dx <= 3; ++dx)
                for (int dy = -4; dy <= 3; ++dy)
                    acc[sy + dy + 4][sx + dx + 4] += std::exp(-0.1f * static_cast<float>(dx * dx + dy * dy));
    for (int y = 0; y < GLOW_KERNEL_SIZE; ++y)
        for (int x = 0; x < GLOW_KERNEL_SIZE; ++x)
            glow_kernel[y][x] = static_cast<int>(acc[y][x] * 255.0f / 16.0f);
}

namespace {

void paint_cell(uint32_t* fb, int cx, int cy, int r, int g, int b) {
    // The 11 x 11 pixels lie inside the world for all but the outermost cells.
    if (cx >= 1 && cy >= 1 && cx <= CELLS_X - 2 && cy <= CELLS_Y - 2) {
        for (int dy = -3; dy <= 7; ++dy) {
            uint32_t* row = fb + (CELL_SIZE * cy + dy) * SCREEN_W + CELL_SIZE * cx;
            const int* alpha = glow_kernel[dy + 4] + 4;
            for (int dx = -3; dx <= 7; ++dx) row[dx] = added_light(row[dx], r, g, b, alpha[dx]);
        }
        return;
    }
    for (int dy = -3; dy <= 7; ++dy)
        for (int dx = -3; dx <= 7; ++dx)
            add_world_pixel(fb, CELL_SIZE * cx + dx, CELL_SIZE * cy + dy, r, g, b,
                            glow_kernel[dy + 4][dx + 4]);
}

// Half of the value, less 4; what falls below 5 on halving goes out.
uint8_t decayed(int v) {
    v /= 2;
    return static_cast<uint8_t>(v < 5 ? 0 : v - 4);
}

// True when cell rows y - 1 .. y + 1 (those in the grid) hold no glow.
bool rows_dark(int y) {
    uint8_t any = 0;
    for (int ny = y - 1; ny <= y + 1; ++ny) {
        if (ny < 0 || ny >= CELLS_Y) continue;
        for (int x = 0; x < CELLS_X; ++x) any |= glow_r[ny][x] | glow_g[ny][x] | glow_b[ny][x];
    }
    return any == 0;
}

}  // namespace

void draw_glow(uint32_t* fb) {
    for (int y = 0; y < CELLS_Y; ++y) {
        // A row with no glow in it nor in the rows beside it paints nothing and stays dark.
        if (rows_dark(y)) continue;
        for (int x = 0; x < CELLS_X; ++x) {
            int r = glow_r[y][x], g = glow_g[y][x], b = glow_b[y][x];
            if (fb != nullptr && (r != 0 || g != 0 || b != 0)) paint_cell(fb, x, y, r, g, b);
            // Neighbours earlier in the scan already hold their new values.
            for (int ny = y - 1; ny <= y + 1; ++ny) {
                for (int nx = x - 1; nx <= x + 1; ++nx) {
                    if ((nx == x && ny == y) || !in_grid(nx, ny)) continue;
                    r += glow_r[ny][nx] >> 3;
                    g += glow_g[ny][nx] >> 3;
                    b += glow_b[ny][nx] >> 3;
                }
            }
            glow_r[y][x] = decayed(r);
            glow_g[y][x] = decayed(g);
            glow_b[y][x] = decayed(b);
        }
    }
}
