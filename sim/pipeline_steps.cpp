// The generic steps of the per-particle pass: life countdown, forbidden places, air
// coupling, velocity, the neighbourhood flags and the pressure-driven changes.
#include "sim/pipeline_steps.h"

#include <array>
#include <cmath>

#include "sim/elements.h"
#include "sim/live_slots.h"
#include "sim/map_block.h"
#include "sim/open_cells.h"
#include "sim/particles.h"
#include "sim/rng.h"

namespace {

// Elements that use life for their own purposes and are never counted down.
constexpr bool keeps_life(int t) { return is_one_of(t, {ACID, WOOD, NBLE, SWCH, STKM}); }

// Elements that use life as a timer: counted down, but not removed when it runs out.
constexpr bool outlives_life(int t) {
    return is_one_of(
        t, {METL, WATR, RBDM, LRBD, SLTW, BRMT, PSCN, NSCN, NTCT, PTCT, BMTL, SPRK, LAVA, ETRD, LCRY});
}

// Conductors that keep their temperature when a spark on them ends.
constexpr bool keeps_heat_after_spark(int k) {
    return is_one_of(k, {METL, BMTL, BRMT, LRBD, RBDM, BTRY, NBLE});
}

void end_spark(StepContext& c, Particle& p) {
    int k = carried_element(p.carried_type);
    if (!keeps_heat_after_spark(k)) p.temperature = 22.0f;
    if (k == 0) k = METL;
    set_type(p, k);
    c.t = k;
    p.life = k == WATR ? 64 : k == SLTW ? 54 : 4;
}

// Whether the wall of the particle's cell removes element t.
bool wall_removes(uint8_t wall, uint8_t charge, int t) {
    switch (wall) {
        case WALL_SOLID:
        case WALL_CONDUCTIVE:
        case WALL_AIR:
        case WALL_ABSORB:
            return true;
        case WALL_LIQUID:
            return elements[t].movement != 2;
        case WALL_GRANULAR:
            return elements[t].movement != 1;
        case WALL_DETECTOR:
            return t == METL || t == SPRK;
        case WALL_ELECTRONIC:
            return charge == 0;
        default:
            return false;
    }
}

// Moves pressure p toward 3.5 by the share `drive` (GAS and NBLE).
inline void pull_toward(float& p, float drive) { p += drive * (3.5f - p); }

// Uniform kick in -1..+1 from one raw draw.
inline float jitter_unit() { return static_cast<float>(rand15()) / 16383.5f - 1.0f; }

}  // namespace

void life_countdown(StepContext& c) {
    Particle& p = step_particle(c);
    if (p.life == 0 || keeps_life(c.t)) return;
    if (!(c.t == LCRY && p.life == 10)) --p.life;
    if (p.life > 0) return;
    if (!outlives_life(c.t)) {
        remove_current(c);
        return;
    }
    if (c.t == SPRK) end_spark(c, p);
}

void remove_spark_on_spark(StepContext& c) {
    if (c.t == SPRK && step_particle(c).carried_type == SPRK) remove_current(c);
}

void remove_in_forbidden_place(StepContext& c) {
    c.x = to_pixel(c.start_x);
    c.y = to_pixel(c.start_y);
    if (!in_world(c.x, c.y)) {
        remove_current(c);
        return;
    }
    c.cx = static_cast<int>(static_cast<unsigned>(c.x) / CELL_SIZE);  // both are in the world
    c.cy = static_cast<int>(static_cast<unsigned>(c.y) / CELL_SIZE);
    const uint8_t wall = wall_map[c.cy][c.cx];
    if (wall != WALL_NONE && c.t != STKM && wall_removes(wall, wall_charge[c.cy][c.cx], c.t)) remove_current(c);
}

void air_coupling(StepContext& c) {
    Particle& p = step_particle(c);
    const ElementType& e = elements[c.t];
    float& avx = air_vx[c.cy][c.cx];
    float& avy = air_vy[c.cy][c.cx];
    avx *= e.air_keep;
    avy *= e.air_keep;
    avx += e.air_push * p.vx;
    avy += e.air_push * p.vy;

    // Pressure source over the particle's cell and the cells below, right and below-right.
    bool below = c.y + CELL_SIZE < SIM_H;
    bool right = c.x + CELL_SIZE < SIM_W;
    float drive = e.pressure_drive;
    if (c.t == GAS || c.t == NBLE) {
        // Only the two left cells stop at 3.5; the right ones are pulled toward it from
        // either side.
        float& own = air_pressure[c.cy][c.cx];
        if (own < 3.5f) pull_toward(own, drive);
        if (below && air_pressure[c.cy + 1][c.cx] < 3.5f) pull_toward(air_pressure[c.cy + 1][c.cx], drive);
        if (right) pull_toward(air_pressure[c.cy][c.cx + 1], drive);
        if (right && below) pull_toward(air_pressure[c.cy + 1][c.cx + 1], drive);
    } else {
        air_pressure[c.cy][c.cx] += drive;
        if (below) air_pressure[c.cy + 1][c.cx] += drive;
        if (right) air_pressure[c.cy][c.cx + 1] += drive;
        if (right && below) air_pressure[c.cy + 1][c.cx + 1] += drive;
    }

    // Pressure-sensitive explosives catch fire.
    if ((e.explosiveness & 2) && step_pressure(c) > 2.5f) {
        p.life = 180 + R(80);
        set_type(p, FIRE);
        c.t = FIRE;
        p.temperature = 422.0f;
        step_pressure(c) += 0.25f;
    }
}

void velocity_update(StepContext& c) {
    Particle& p = step_particle(c);
    const ElementType& e = elements[c.t];
    p.vx *= e.velocity_keep;
    p.vy *= e.velocity_keep;
    if (c.t == GOO && p.life == 0) {
        // Resting goo ignores the air and gravity until pressure tears it loose; from
        // then on it counts down and vanishes.
        if (step_pressure(c) > 1.0f) {
            p.vx += 0.1f * air_vx[c.cy][c.cx];
            p.vy += 0.1f * air_vy[c.cy][c.cx];
            p.life = 300 + R(80);
        }
    } else {
        p.vx += e.air_follow * air_vx[c.cy][c.cx];
        p.vy += e.air_follow * air_vy[c.cy][c.cx] + e.gravity;
    }
    if (e.jitter != 0.0f) {
        p.vx += e.jitter * jitter_unit();
        p.vy += e.jitter * jitter_unit();
    }
}

namespace {

// The wall codes that leave a pixel open to the neighbour scans (see wall_is_open).
constexpr auto open_wall = [] {
    std::array<uint8_t, 256> t{};
    t[WALL_NONE] = t[WALL_STREAM] = 1;
    return t;
}();

// True when the 3 x 3 block around (x, y) lies in the world's rows 1.. and columns and
// every cell under it is none or the streamline marker: then every pixel of it counts.
bool block_all_open(int x, int y) {
    if (x < 1 || y < 2 || x > SIM_W - 2 || y > SIM_H - 2) return false;
    const int cx0 = (x - 1) / CELL_SIZE, cx1 = (x + 1) / CELL_SIZE;
    const uint8_t* upper = wall_map[(y - 1) / CELL_SIZE];
    const uint8_t* lower = wall_map[(y + 1) / CELL_SIZE];
    return open_wall[upper[cx0]] & open_wall[upper[cx1]] & open_wall[lower[cx0]] & open_wall[lower[cx1]];
}

}  // namespace

void mixed_and_open(StepContext& c) {
    // In the pass, c.cx and c.cy are the cell of (c.x, c.y); an open neighbourhood of
    // cells holds the whole block.
    if ((open_cells_valid && cell_open_near[c.cy][c.cx]) || block_all_open(c.x, c.y)) {
        // An empty pixel (type byte 0) is both; so mixed is also any type byte that is
        // not t, or-ed with open for the (impossible) working type 0.
        const uint32_t* row = &particle_map[c.y - 1][c.x - 1];
        const auto t = static_cast<uint32_t>(c.t);
        // Mostly all nine type bytes are t, and then no pixel is empty. For the waters the
        // whole 5 x 5 block is looked at first (it holds the 3 x 3 one).
        const bool alone = waters_alone(c.t) && c.x >= 2 && c.x < SIM_W - 2 && c.y >= 3 && c.y < SIM_H - 2 &&
                           block_all_of_type<5>(c.x - 2, c.y - 2, t);
        if (alone || (t != 0 && block_all_of_type<3>(c.x - 1, c.y - 1, t))) {
            c.open = false;
            c.mixed = false;
            c.same3 = t < static_cast<uint32_t>(ELEMENT_COUNT) && refuses_itself[t];
            if (alone) c.alone_t = c.t;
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
        return;
    }
    c.mixed = false;
    c.open = false;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            int px = c.x + dx, py = c.y + dy;
            if (px < 0 || py < 1 || px >= SIM_W || py >= SIM_H) continue;
            if (!wall_is_open(px / CELL_SIZE, py / CELL_SIZE)) continue;
            uint32_t v = particle_map[py][px];
            if (v == 0) {
                c.mixed = true;
                c.open = true;
            } else if (pmap_type(v) != c.t) {
                c.mixed = true;
            }
        }
    }
}

void pressure_changes(StepContext& c) {
    Particle& p = step_particle(c);
    auto become = [&](int type) {
        set_type(p, type);
        c.t = type;
    };
    if (compat_mode) {
        if (c.t == WTRV && step_pressure(c) > 4.0f) become(DSTW);
        if (c.t == GAS && step_pressure(c) > 4.0f) become(OIL);
        if (c.t == OIL && step_pressure(c) < -4.0f) become(GAS);
    }
    if (c.t == BMTL && step_pressure(c) > 2.5f) become(BRMT);
    if (c.t == GLAS) {
        // Glass breaks on a sudden change of pressure; it still acts as glass for the
        // rest of this step.
        p.old_pressure = p.new_pressure;
        p.new_pressure = step_pressure(c);
        if (std::fabs(p.new_pressure - p.old_pressure) > 0.05f) set_type(p, BGLA);
    }
    if (c.t == ICE && step_pressure(c) > 0.8f) become(SNOW);
    if (c.t == PLUT && R(100) == 0 && R(1000) < static_cast<int>(5.0f * step_pressure(c))) {
        c.t = NEUT;
        create_particle(c.i, c.x, c.y, NEUT);
    }
}
