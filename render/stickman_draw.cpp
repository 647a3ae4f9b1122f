// The stick figure's drawing: the health label beside the cursor, the outline of the
// head and the four leg lines from the hip. The leg points may hold anything, so each
// line is clipped in floating point to a box around the framebuffer before its ends
// are converted to pixels; plot_line then clips pixel by pixel.
#include "render/stickman_draw.h"

#include <cmath>
#include <cstdio>

#include "gfx/draw.h"
#include "gfx/font.h"
#include "sim/stickman.h"
#include "sim/world.h"

namespace {

// Lines are handed to plot_line only within this margin around the framebuffer: the
// part beyond is never visible, and it keeps the pixel walk short and its integer
// arithmetic far from overflow.
constexpr double CLIP_MARGIN = 1024.0;
constexpr double CLIP_LEFT = -CLIP_MARGIN;
constexpr double CLIP_TOP = -CLIP_MARGIN;
constexpr double CLIP_RIGHT = SCREEN_W + CLIP_MARGIN;
constexpr double CLIP_BOTTOM = SCREEN_H + CLIP_MARGIN;

struct Rgb {
    int r, g, b;
};
constexpr Rgb rgb_of(uint32_t c) {
    return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>(c & 0xFF)};
}

bool inside_clip_box(double x, double y) {
    return x >= CLIP_LEFT && x <= CLIP_RIGHT && y >= CLIP_TOP && y <= CLIP_BOTTOM;
}

// Liang-Barsky: narrows the parameter range [t0, t1] of the segment to the side
// p * t <= q. Returns false when nothing of the segment is left.
bool clip_side(double p, double q, double& t0, double& t1) {
    if (p == 0.0) return q >= 0.0;
    const double r = q / p;
    if (p < 0.0) {
        if (r > t1) return false;
        if (r > t0) t0 = r;
    } else {
        if (r < t0) return false;
        if (r < t1) t1 = r;
    }
    return true;
}

// A leg line between two points of the simulation, coordinates truncated to pixels.
void draw_leg(uint32_t* fb, double x1, double y1, double x2, double y2, Rgb c) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    if (!inside_clip_box(x1, y1) || !inside_clip_box(x2, y2)) {
        const double dx = x2 - x1, dy = y2 - y1;
        double t0 = 0.0, t1 = 1.0;
        if (!clip_side(-dx, x1 - CLIP_LEFT, t0, t1) || !clip_side(dx, CLIP_RIGHT - x1, t0, t1) ||
            !clip_side(-dy, y1 - CLIP_TOP, t0, t1) || !clip_side(dy, CLIP_BOTTOM - y1, t0, t1))
            return;
        const double sx = x1 + t0 * dx, sy = y1 + t0 * dy;
        x2 = x1 + t1 * dx;
        y2 = y1 + t1 * dy;
        x1 = sx;
        y1 = sy;
        // Rounding may leave an end a hair outside the box.
        x1 = std::fmin(std::fmax(x1, CLIP_LEFT), CLIP_RIGHT);
        x2 = std::fmin(std::fmax(x2, CLIP_LEFT), CLIP_RIGHT);
        y1 = std::fmin(std::fmax(y1, CLIP_TOP), CLIP_BOTTOM);
        y2 = std::fmin(std::fmax(y2, CLIP_TOP), CLIP_BOTTOM);
    }
    plot_line(fb, static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2), c.r,
              c.g, c.b, SCREEN_W, SCREEN_H);
}

void put_pixel(uint32_t* fb, int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= SCREEN_W || y >= SCREEN_H) return;
    fb[y * SCREEN_W + x] = colour;
}

// The health beside the cursor while it rests on the body.
void draw_label(uint32_t* fb, int life, int nx, int ny) {
    const long long ox = static_cast<long long>(mouse_x) - nx, oy = static_cast<long long>(mouse_y) - ny;
    if (ox <= -3 || ox >= 3 || oy <= -3 || oy >= 3) return;
    char text[16];
    std::snprintf(text, sizeof text, "%3d", life);
    int x = mouse_x - 8;
    if (life < 100) x -= 2;
    if (life < 10) x -= 2;
    draw_text(fb, x, mouse_y - 12, text, 255, 255, 255, 255);
}

}  // namespace

void draw_stickman(uint32_t* fb, int index, int nx, int ny, uint32_t head_colour, uint32_t leg_colour) {
    if (fb == nullptr || index < 0 || index >= MAX_PARTICLES) return;
    draw_label(fb, particles[index].life, nx, ny);

    for (int k = -2; k <= 1; ++k) {
        put_pixel(fb, nx + k, ny - 2, head_colour);
        put_pixel(fb, nx + k + 1, ny + 2, head_colour);
        put_pixel(fb, nx - 2, ny + k + 1, head_colour);
        put_pixel(fb, nx + 2, ny + k, head_colour);
    }

    const Rgb c = rgb_of(leg_colour);
    const double hip_x = nx, hip_y = static_cast<double>(ny) + 3.0;
    auto point = [](int i) { return static_cast<double>(stickman[i]); };
    draw_leg(fb, hip_x, hip_y, point(STICKMAN_KNEE_A), point(STICKMAN_KNEE_A + 1), c);
    draw_leg(fb, point(STICKMAN_KNEE_A), point(STICKMAN_KNEE_A + 1), point(STICKMAN_FOOT_A),
             point(STICKMAN_FOOT_A + 1), c);
    draw_leg(fb, hip_x, hip_y, point(STICKMAN_KNEE_B), point(STICKMAN_KNEE_B + 1), c);
    draw_leg(fb, point(STICKMAN_KNEE_B), point(STICKMAN_KNEE_B + 1), point(STICKMAN_FOOT_B),
             point(STICKMAN_FOOT_B + 1), c);
}
