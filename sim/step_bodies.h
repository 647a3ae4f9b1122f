// The bodies of the generic steps 3 to 9 (pipeline_steps.h), for element t == c.t at the
// start of the step. pipeline_steps.cpp calls them with c.t; the pass's path for a known
// element (pipeline.cpp) calls them with that element as a constant, so that the tests
// on t fold away while the float operations and the draws stay the same. Each body
// reads t only before it changes c.t, so both are the same code.
#pragma once

#include <array>

#include "sim/elements.h"
#include "sim/live_slots.h"
#include "sim/map_block.h"
#include "sim/open_cells.h"
#include "sim/particles.h"
#include "sim/pipeline_steps.h"
#include "sim/rng.h"
#include "sim/step_context.h"

#define TEVRIN_STEP_INLINE [[gnu::always_inline]] inline

namespace step_bodies {

// An element's factor as read from its row at run time: with t known the compiler could
// otherwise drop a multiplication by 1, which is not the same for a signalling NaN.
TEVRIN_STEP_INLINE float factor(float f) {
#if defined(__GNUC__)
    asm("" : "+x"(f));
#endif
    return f;
}

// Elements that use life for their own purposes and are never counted down.
constexpr bool keeps_life(int t) { return is_one_of(t, {ACID, WOOD, NBLE, SWCH, STKM}); }

// Elements that use life as a timer: counted down, but not removed when it runs out.
constexpr bool outlives_life(int t) {
    return is_one_of(
        t, {METL, WATR, RBDM, LRBD, SLTW, BRMT, PSCN, NSCN, NTCT, PTCT, BMTL, SPRK, LAVA, ETRD, LCRY});
}

// The end of a spark: it becomes its carried element again (pipeline_steps.cpp).
void end_spark(StepContext& c, Particle& p);

// Whether a wall other than WALL_NONE removes element t (pipeline_steps.cpp).
bool wall_removes(uint8_t wall, uint8_t charge, int t);

// Moves pressure p toward 3.5 by the share `drive` (GAS and NBLE).
TEVRIN_STEP_INLINE void pull_toward(float& p, float drive) { p += drive * (3.5f - p); }

// Uniform kick in -1..+1 from one raw draw.
TEVRIN_STEP_INLINE float jitter_unit() { return static_cast<float>(rand15()) / 16383.5f - 1.0f; }

TEVRIN_STEP_INLINE void life_countdown(StepContext& c, int t) {
    Particle& p = step_particle(c);
    if (p.life == 0 || keeps_life(t)) return;
    if (!(t == LCRY && p.life == 10)) --p.life;
    if (p.life > 0) return;
    if (!outlives_life(t)) {
        remove_current(c);
        return;
    }
    if (t == SPRK) end_spark(c, p);
}

// The start pixel and its cell (both in the world), or false when the pixel is outside
// it. Reads only the start position.
TEVRIN_STEP_INLINE bool start_pixel(StepContext& c) {
    c.x = to_pixel(c.start_x);
    c.y = to_pixel(c.start_y);
    if (!in_world(c.x, c.y)) return false;
    c.cx = static_cast<int>(static_cast<unsigned>(c.x) / CELL_SIZE);
    c.cy = static_cast<int>(static_cast<unsigned>(c.y) / CELL_SIZE);
    return true;
}

TEVRIN_STEP_INLINE void remove_in_forbidden_place(StepContext& c, int t) {
    if (!start_pixel(c)) {
        remove_current(c);
        return;
    }
    const uint8_t wall = wall_map[c.cy][c.cx];
    if (wall != WALL_NONE && t != STKM && wall_removes(wall, wall_charge[c.cy][c.cx], t)) remove_current(c);
}

// The index of the start pixel's cell in the cell grids read as one array.
TEVRIN_STEP_INLINE int cell_index(const StepContext& c) { return c.cy * CELLS_X + c.cx; }
template <typename V>
TEVRIN_STEP_INLINE V& cell_at(V (&grid)[CELLS_Y][CELLS_X], int ci) {
    return *(&grid[0][0] + ci);
}

// The air velocity of the particle's cell.
struct CellAir {
    float vx;
    float vy;
};

// air_coupling, told whether the cells below and to the right of the particle's cell
// are in the grid. Returns the cell's air velocity as it leaves it (nothing else in the
// step writes it before the velocity update reads it).
TEVRIN_STEP_INLINE CellAir air_coupling_in(StepContext& c, int t, bool below, bool right) {
    Particle& p = step_particle(c);
    const ElementType& e = elements[t];
    const int ci = cell_index(c);
    float& avx = cell_at(air_vx, ci);
    float& avy = cell_at(air_vy, ci);
    avx *= factor(e.air_keep);
    avy *= factor(e.air_keep);
    avx += factor(e.air_push) * p.vx;
    avy += factor(e.air_push) * p.vy;

    // Pressure source over the particle's cell and the cells below, right and below-right.
    float* const pressure = &cell_at(air_pressure, ci);
    float drive = factor(e.pressure_drive);
    if (t == GAS || t == NBLE) {
        // Only the two left cells stop at 3.5; the right ones are pulled toward it from
        // either side.
        if (pressure[0] < 3.5f) pull_toward(pressure[0], drive);
        if (below && pressure[CELLS_X] < 3.5f) pull_toward(pressure[CELLS_X], drive);
        if (right) pull_toward(pressure[1], drive);
        if (right && below) pull_toward(pressure[CELLS_X + 1], drive);
    } else {
        pressure[0] += drive;
        if (below) pressure[CELLS_X] += drive;
        if (right) pressure[1] += drive;
        if (right && below) pressure[CELLS_X + 1] += drive;
    }

    // Pressure-sensitive explosives catch fire.
    if ((e.explosiveness & 2) && step_pressure(c) > 2.5f) {
        p.life = 180 + R(80);
        set_type(p, FIRE);
        c.t = FIRE;
        step_temperature(c) = 422.0f;
        step_pressure(c) += 0.25f;
    }
    return {avx, avy};
}

TEVRIN_STEP_INLINE void air_coupling(StepContext& c, int t) {
    air_coupling_in(c, t, c.y + CELL_SIZE < SIM_H, c.x + CELL_SIZE < SIM_W);
}

// velocity_update with the cell's air velocity `air` (its values in the grid).
TEVRIN_STEP_INLINE void velocity_update_in(StepContext& c, int t, CellAir air) {
    Particle& p = step_particle(c);
    const ElementType& e = elements[t];
    p.vx *= factor(e.velocity_keep);
    p.vy *= factor(e.velocity_keep);
    if (t == GOO && p.life == 0) {
        // Resting goo ignores the air and gravity until pressure tears it loose; from
        // then on it counts down and vanishes.
        if (step_pressure(c) > 1.0f) {
            p.vx += 0.1f * air.vx;
            p.vy += 0.1f * air.vy;
            p.life = 300 + R(80);
        }
    } else {
        p.vx += factor(e.air_follow) * air.vx;
        p.vy += factor(e.air_follow) * air.vy + factor(e.gravity);
    }
    if (e.jitter != 0.0f) {
        p.vx += factor(e.jitter) * jitter_unit();
        p.vy += factor(e.jitter) * jitter_unit();
    }
}

TEVRIN_STEP_INLINE void velocity_update(StepContext& c, int t) {
    const int ci = cell_index(c);
    velocity_update_in(c, t, {cell_at(air_vx, ci), cell_at(air_vy, ci)});
}

// The wall codes that leave a pixel open to the neighbour scans (see wall_is_open).
inline constexpr auto open_wall = [] {
    std::array<uint8_t, 256> w{};
    w[WALL_NONE] = w[WALL_STREAM] = 1;
    return w;
}();

// True when the 3 x 3 block around (x, y) lies in the world's rows 1.. and columns and
// every cell under it is none or the streamline marker: then every pixel of it counts.
TEVRIN_STEP_INLINE bool block_all_open(int x, int y) {
    if (x < 1 || y < 2 || x > SIM_W - 2 || y > SIM_H - 2) return false;
    const int cx0 = (x - 1) / CELL_SIZE, cx1 = (x + 1) / CELL_SIZE;
    const uint8_t* upper = wall_map[(y - 1) / CELL_SIZE];
    const uint8_t* lower = wall_map[(y + 1) / CELL_SIZE];
    return open_wall[upper[cx0]] & open_wall[upper[cx1]] & open_wall[lower[cx0]] & open_wall[lower[cx1]];
}

// mixed_and_open for a block that is not wholly open: pixel by pixel (pipeline_steps.cpp).
void mixed_and_open_near_walls(StepContext& c);

// block_all_of_type, from the type plane when `plane` (the caller knows it valid).
template <int Size>
TEVRIN_STEP_INLINE bool block_of_type(int x0, int y0, uint32_t t, bool plane) {
    if (!plane) return block_all_of_type<Size>(x0, y0, t);
    check_type_plane(x0, y0, Size, Size);
    return plane_block_all_of_type<Size>(x0, y0, t);
}

// mixed_and_open once every pixel of the 3 x 3 block is known to count. `interior`: the
// start pixel is known to lie in x 4..607, y 4..379 (so the 5 x 5 block is in the
// world); `plane`: the type plane is known valid.
TEVRIN_STEP_INLINE void mixed_and_open_counted(StepContext& c, int t_in, bool interior, bool plane) {
    // An empty pixel (type byte 0) is both; so mixed is also any type byte that is
    // not t, or-ed with open for the (impossible) working type 0.
    const uint32_t* row = &particle_map[c.y - 1][c.x - 1];
    const auto t = static_cast<uint32_t>(t_in);
    // Mostly all nine type bytes are t, and then no pixel is empty. For the waters the
    // whole 5 x 5 block is looked at first (it holds the 3 x 3 one).
    const bool alone = waters_alone(t_in) &&
                       (interior || (c.x >= 2 && c.x < SIM_W - 2 && c.y >= 3 && c.y < SIM_H - 2)) &&
                       block_of_type<5>(c.x - 2, c.y - 2, t, plane);
    if (alone || (t != 0 && block_of_type<3>(c.x - 1, c.y - 1, t, plane))) {
        c.open = false;
        c.mixed = false;
        c.same3 = t < static_cast<uint32_t>(ELEMENT_COUNT) && refuses_itself[t];
        if (alone) c.alone_t = t_in;
        return;
    }
    bool open = false;
    uint32_t other = 0;
    for (int k = 0; k < 3; ++k, row += SIM_W) {
        open |= (row[0] == 0) | (row[1] == 0) | (row[2] == 0);
        other |= (row[0] ^ t) | (row[1] ^ t) | (row[2] ^ t);
    }
    c.open = open;
    c.mixed = (other & 0xFF) != 0 || open;
}

TEVRIN_STEP_INLINE void mixed_and_open(StepContext& c, int t_in) {
    // In the pass, c.cx and c.cy are the cell of (c.x, c.y); an open neighbourhood of
    // cells holds the whole block.
    if (!(open_cells_valid && cell_open_near[c.cy][c.cx]) && !block_all_open(c.x, c.y)) {
        mixed_and_open_near_walls(c);
        return;
    }
    mixed_and_open_counted(c, t_in, false, false);
}

}  // namespace step_bodies
