// Pictures of the air field: the velocity and pressure backgrounds of display modes 0
// and 1 (one flat colour per 4 x 4 cell) and the streamlines traced from the
// WALL_STREAM marker cells, each ended by the marker glyph.
#include "render/air_draw.h"

#include <cmath>

#include "gfx/font.h"
#include "render/world_pixels.h"
#include "sim/world.h"

namespace {

constexpr float AIR_DRAW_RANGE = 8.0f;     // magnitude shown at full brightness
constexpr int STREAMLINE_STEPS = 1024;     // longest streamline, in steps
constexpr float STREAMLINE_STEP = 0.125f;  // pixels per step per unit of air velocity
constexpr int STREAMLINE_ALPHA = 64;
constexpr int MARKER_ALPHA = 128;
constexpr const char* MARKER_GLYPH = "\x8D";  // small diamond

// 0 below lo, 255 above hi, else the linear share of 255, truncated. A NaN shows as 0.
int scale_to_255(float v, float lo, float hi) {
    if (!(v >= lo)) return 0;
    if (v > hi) return 255;
    return static_cast<int>((v - lo) * 255.0f / (hi - lo));
}

uint32_t rgb(int r, int g, int b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

uint32_t cell_colour(int x, int y) {
    const float p = air_pressure[y][x];
    if (display_mode == 0) {
        return rgb(scale_to_255(std::fabs(air_vx[y][x]), 0.0f, AIR_DRAW_RANGE),
                   scale_to_255(p, 0.0f, AIR_DRAW_RANGE),
                   scale_to_255(std::fabs(air_vy[y][x]), 0.0f, AIR_DRAW_RANGE));
    }
    if (p > 0.0f) return rgb(scale_to_255(p, 0.0f, AIR_DRAW_RANGE), 0, 0);
    return rgb(0, 0, scale_to_255(-p, 0.0f, AIR_DRAW_RANGE));
}

void draw_streamline(uint32_t* fb, int cx, int cy) {
    float fx = static_cast<float>(CELL_SIZE * cx + 2);
    float fy = static_cast<float>(CELL_SIZE * cy + 2);
    for (int n = 0; n < STREAMLINE_STEPS; ++n) {
        // Pixel columns 0..611 are exactly the rounded values in (-1, 612); testing the
        // float first keeps the conversion defined for any velocity.
        const float sx = fx + 0.5f, sy = fy + 0.5f;
        if (!(sx > -1.0f && sx < static_cast<float>(SIM_W) && sy > -1.0f && sy < static_cast<float>(SIM_H)))
            break;
        const int px = static_cast<int>(sx), py = static_cast<int>(sy);
        add_world_pixel(fb, px, py, 255, 255, 255, STREAMLINE_ALPHA);
        const int ccx = px / CELL_SIZE, ccy = py / CELL_SIZE;
        fx += air_vx[ccy][ccx] * STREAMLINE_STEP;
        fy += air_vy[ccy][ccx] * STREAMLINE_STEP;
        if (wall_map[ccy][ccx] == WALL_STREAM && ccx != cx && ccy != cy) break;
    }
    draw_text(fb, CELL_SIZE * cx, CELL_SIZE * cy - 2, MARKER_GLYPH, 255, 255, 255, MARKER_ALPHA);
}

}  // namespace

void air_draw(uint32_t* fb) {
    if (display_mode == 2) return;
    for (int y = 0; y < CELLS_Y; ++y) {
        for (int x = 0; x < CELLS_X; ++x) {
            const uint32_t c = cell_colour(x, y);
            uint32_t* block = fb + (CELL_SIZE * y) * SCREEN_W + CELL_SIZE * x;
            for (int k = 0; k < CELL_SIZE; ++k, block += SCREEN_W)
                for (int l = 0; l < CELL_SIZE; ++l) block[l] = c;
        }
    }
}

void draw_streamlines(uint32_t* fb) {
    for (int cy = 0; cy < CELLS_Y; ++cy)
        for (int cx = 0; cx < CELLS_X; ++cx)
            if (wall_map[cy][cx] == WALL_STREAM) draw_streamline(fb, cx, cy);
}
