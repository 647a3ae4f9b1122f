// The air field's dynamics on the 153 x 96 cell grid: the blur kernel, the edge
// damping, the zeroing at blocking walls and the four-pass step (pressure from the
// divergence, velocity from the pressure gradient, blur and self-advection, copy back).
// Everything is single precision and every stored value goes through a float, so the
// field evolves identically on every build; the grids are fixed-size statics.
#include "sim/air.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "sim/world.h"

float air_kernel[3][3];

namespace {

constexpr float AIR_LIMIT = 256.0f;         // pressure and velocity stay within +-256
constexpr float PRESSURE_KEEP = 0.9999f;    // pass 1: pressure decay per step
constexpr float DIVERGENCE_SHARE = 0.3f;    // pass 1: pressure gained from the divergence
constexpr float VELOCITY_KEEP = 0.999f;     // pass 2: velocity decay per step
constexpr float GRADIENT_SHARE = 0.4f;      // pass 2: velocity gained from the gradient
constexpr float ADVECT_REACH = 0.7f;        // pass 3: how far back the velocity is traced
constexpr float ADVECT_KEEP = 0.7f;         // pass 3: share of the blurred velocity kept
constexpr float ADVECT_SHARE = 0.3f;        // pass 3: share of the traced velocity
constexpr float EDGE_PRESSURE_KEEP = 0.8f;  // damping of the edge pressures per frame
constexpr float EDGE_VELOCITY_KEEP = 0.9f;  // edge velocities copy their inner neighbour
// Edge columns and rows whose pressure is damped: three on the left and top, two on
// the right and bottom.
constexpr int EDGE_COLUMNS[] = {0, 1, 2, CELLS_X - 2, CELLS_X - 1};
constexpr int EDGE_ROWS[] = {0, 1, 2, CELLS_Y - 2, CELLS_Y - 1};

// Output of pass 3, so that it reads a field that does not change under it.
float scratch_pressure[CELLS_Y][CELLS_X];
float scratch_vx[CELLS_Y][CELLS_X];
float scratch_vy[CELLS_Y][CELLS_X];

// blocks_air of every cell, taken once per step (walls do not change during it).
uint8_t blocked[CELLS_Y][CELLS_X];
// 1 where the blur may read a neighbour: rows 1..94, columns 1..151, not blocking.
// Padded by one cell on each side (always 0) so that the blur needs no bounds tests.
uint8_t blur_source[CELLS_Y + 2][CELLS_X + 2];
// The same as all-ones or all-zero words, for the branch-free blur of the inner cells.
uint32_t blur_mask[CELLS_Y + 2][CELLS_X + 2];

void take_wall_masks() {
    for (int y = 0; y < CELLS_Y; ++y)
        for (int x = 0; x < CELLS_X; ++x) blocked[y][x] = blocks_air(x, y) ? 1 : 0;
    std::memset(blur_source, 0, sizeof(blur_source));
    for (int y = 1; y <= CELLS_Y - 2; ++y)
        for (int x = 1; x <= CELLS_X - 2; ++x) blur_source[y + 1][x + 1] = blocked[y][x] ? 0 : 1;
    for (int y = 0; y < CELLS_Y + 2; ++y)
        for (int x = 0; x < CELLS_X + 2; ++x) blur_mask[y][x] = blur_source[y][x] ? ~uint32_t{0} : 0;
}

// Pass 1: pressure follows the divergence of the velocity, in place, row by row.
void pressure_pass() {
    for (int y = 1; y < CELLS_Y; ++y) {
        for (int x = 1; x < CELLS_X; ++x) {
            float d = (air_vx[y][x - 1] - air_vx[y][x]) + (air_vy[y - 1][x] - air_vy[y][x]);
            float p = air_pressure[y][x] * PRESSURE_KEEP;
            air_pressure[y][x] = p + DIVERGENCE_SHARE * d;
        }
    }
}

// Pass 2: velocity follows the pressure gradient, in place; no flow through a face
// that touches a blocking cell.
void velocity_pass() {
    for (int y = 0; y < CELLS_Y - 1; ++y) {
        for (int x = 0; x < CELLS_X - 1; ++x) {
            float p = air_pressure[y][x];
            air_vx[y][x] = air_vx[y][x] * VELOCITY_KEEP + GRADIENT_SHARE * (p - air_pressure[y][x + 1]);
            air_vy[y][x] = air_vy[y][x] * VELOCITY_KEEP + GRADIENT_SHARE * (p - air_pressure[y + 1][x]);
            if (blocked[y][x] || blocked[y][x + 1]) air_vx[y][x] = 0.0f;
            if (blocked[y][x] || blocked[y + 1][x]) air_vy[y][x] = 0.0f;
        }
    }
}

// Bilinear sample of v at (i + fx, j + fy); the caller keeps i + 1 and j + 1 in the grid.
float sample(const float (&v)[CELLS_Y][CELLS_X], int i, int j, float fx, float fy) {
    return (1.0f - fx) * (1.0f - fy) * v[j][i] + fx * (1.0f - fy) * v[j][i + 1] +
           (1.0f - fx) * fy * v[j + 1][i] + fx * fy * v[j + 1][i + 1];
}

// The blur of pass 3 at cell (x, y): the kernel-weighted sums of the pressure and the
// velocity over the 3 x 3 block, terms in the order dy, dx = -1..1, where the cell's own
// values stand in for neighbours that are off the inner grid or blocking.
void blur_cell(int x, int y, float& bp, float& bx, float& by) {
    const float own_p = air_pressure[y][x], own_vx = air_vx[y][x], own_vy = air_vy[y][x];
    bp = 0.0f, bx = 0.0f, by = 0.0f;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const float k = air_kernel[dy + 1][dx + 1];
            const int ny = y + dy, nx = x + dx;
            if (blur_source[ny + 1][nx + 1]) {
                bp += k * air_pressure[ny][nx];
                bx += k * air_vx[ny][nx];
                by += k * air_vy[ny][nx];
            } else {
                bp += k * own_p;
                bx += k * own_vx;
                by += k * own_vy;
            }
        }
    }
}

// The same blur for the cells of row y (1..94) from column 1 to 151, whose neighbours
// all lie in the grid: every neighbour is read and the stand-in chosen by a bit mask
// instead of a branch, with the same products and sums in the same order, so that the
// compiler can run the row several cells at a time. Writes the sums into the scratch
// grids.
inline float pick(uint32_t use, float neighbour, float own) {
    return std::bit_cast<float>((std::bit_cast<uint32_t>(neighbour) & use) |
                                (std::bit_cast<uint32_t>(own) & ~use));
}

void blur_inner_row(int y) {
    for (int x = 1; x <= CELLS_X - 2; ++x) {
        const float own_p = air_pressure[y][x], own_vx = air_vx[y][x], own_vy = air_vy[y][x];
        float bp = 0.0f, bx = 0.0f, by = 0.0f;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const float k = air_kernel[dy + 1][dx + 1];
                const int ny = y + dy, nx = x + dx;
                const uint32_t use = blur_mask[ny + 1][nx + 1];
                bp += k * pick(use, air_pressure[ny][nx], own_p);
                bx += k * pick(use, air_vx[ny][nx], own_vx);
                by += k * pick(use, air_vy[ny][nx], own_vy);
            }
        }
        scratch_pressure[y][x] = bp;
        scratch_vx[y][x] = bx;
        scratch_vy[y][x] = by;
    }
}

// Pass 3: blur every cell with the kernel (a cell stands in for neighbours that are
// off the inner grid or blocking), carry the velocity along itself, add the fans'
// push and clamp. Reads the grids of passes 1 and 2, writes the scratch grids.
void blur_advect_pass() {
    for (int y = 1; y <= CELLS_Y - 2; ++y) blur_inner_row(y);
    for (int y = 0; y < CELLS_Y; ++y) {
        for (int x = 0; x < CELLS_X; ++x) {
            float bp, bx, by;
            if (y >= 1 && y <= CELLS_Y - 2 && x >= 1 && x <= CELLS_X - 2) {
                bp = scratch_pressure[y][x];
                bx = scratch_vx[y][x];
                by = scratch_vy[y][x];
            } else {
                blur_cell(x, y, bp, bx, by);
            }

            const float tx = static_cast<float>(x) - ADVECT_REACH * bx;
            const float ty = static_cast<float>(y) - ADVECT_REACH * by;
            // Truncation lands in 2..149 and 2..92 exactly for these ranges; testing the
            // floats first keeps the conversion defined whatever the field holds.
            if (tx >= 2.0f && tx < 150.0f && ty >= 2.0f && ty < 93.0f) {
                const int i = static_cast<int>(tx), j = static_cast<int>(ty);
                const float fx = tx - static_cast<float>(i), fy = ty - static_cast<float>(j);
                const float traced_x = sample(air_vx, i, j, fx, fy);
                const float traced_y = sample(air_vy, i, j, fx, fy);
                bx = ADVECT_KEEP * bx + ADVECT_SHARE * traced_x;
                by = ADVECT_KEEP * by + ADVECT_SHARE * traced_y;
            }

            if (wall_map[y][x] == WALL_FAN) {
                bx += fan_vx[y][x];
                by += fan_vy[y][x];
            }

            scratch_pressure[y][x] = clamp_float(bp, -AIR_LIMIT, AIR_LIMIT);
            scratch_vx[y][x] = clamp_float(bx, -AIR_LIMIT, AIR_LIMIT);
            scratch_vy[y][x] = clamp_float(by, -AIR_LIMIT, AIR_LIMIT);
        }
    }
}

// One edge velocity replaced by its inner neighbour times 0.9, for rows or columns.
void damp_row_velocity(float (&v)[CELLS_Y][CELLS_X], int y) {
    v[y][0] = v[y][1] * EDGE_VELOCITY_KEEP;
    v[y][1] = v[y][2] * EDGE_VELOCITY_KEEP;
    v[y][CELLS_X - 2] = v[y][CELLS_X - 3] * EDGE_VELOCITY_KEEP;
    v[y][CELLS_X - 1] = v[y][CELLS_X - 2] * EDGE_VELOCITY_KEEP;
}

void damp_column_velocity(float (&v)[CELLS_Y][CELLS_X], int x) {
    v[0][x] = v[1][x] * EDGE_VELOCITY_KEEP;
    v[1][x] = v[2][x] * EDGE_VELOCITY_KEEP;
    v[CELLS_Y - 2][x] = v[CELLS_Y - 3][x] * EDGE_VELOCITY_KEEP;
    v[CELLS_Y - 1][x] = v[CELLS_Y - 2][x] * EDGE_VELOCITY_KEEP;
}

}  // namespace

bool blocks_air(int x, int y) {
    if (!in_grid(x, y)) return false;
    const uint8_t w = wall_map[y][x];
    return w == WALL_SOLID || w == WALL_CONDUCTIVE || (w == WALL_ELECTRONIC && wall_charge[y][x] == 0);
}

void air_init_kernel() {
    float sum = 0.0f;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const float w = static_cast<float>(std::exp(-2.0 * (dx * dx + dy * dy)));
            air_kernel[dy + 1][dx + 1] = w;
            sum += w;
        }
    }
    const float scale = 1.0f / sum;
    for (auto& row : air_kernel)
        for (float& w : row) w *= scale;
}

void air_damp_edges() {
    for (int y = 0; y < CELLS_Y; ++y) {
        for (int x : EDGE_COLUMNS) air_pressure[y][x] *= EDGE_PRESSURE_KEEP;
        damp_row_velocity(air_vx, y);
        damp_row_velocity(air_vy, y);
    }
    for (int x = 0; x < CELLS_X; ++x) {
        for (int y : EDGE_ROWS) air_pressure[y][x] *= EDGE_PRESSURE_KEEP;
        damp_column_velocity(air_vx, x);
        damp_column_velocity(air_vy, x);
    }
}

void air_clear_at_walls() {
    for (int y = 1; y < CELLS_Y; ++y) {
        for (int x = 1; x < CELLS_X; ++x) {
            if (!blocks_air(x, y)) continue;
            air_vx[y][x] = 0.0f;
            air_vx[y][x - 1] = 0.0f;
            air_vy[y][x] = 0.0f;
            air_vy[y - 1][x] = 0.0f;
        }
    }
}

void air_step() {
    take_wall_masks();
    pressure_pass();
    velocity_pass();
    blur_advect_pass();
    std::memcpy(air_pressure, scratch_pressure, sizeof(air_pressure));
    std::memcpy(air_vx, scratch_vx, sizeof(air_vx));
    std::memcpy(air_vy, scratch_vy, sizeof(air_vy));
}
