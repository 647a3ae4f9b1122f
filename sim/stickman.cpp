// The stick figure's update: body heat, bursting, the Verlet step of the four leg
// points, walking and swimming, detector walls, touching, the hand and its use, the
// jump, the leg constraints, the feet against obstacles and on the ground, and the
// hurt that comes through the feet. The leg points live in `stickman` and may hold
// anything (a damaged scene, a figure flung out of the world), so every conversion of
// a point to a pixel is range-checked first.
#include "sim/stickman.h"

#include <climits>
#include <cmath>

#include "sim/electricity.h"
#include "sim/elements.h"
#include "sim/live_slots.h"
#include "sim/particles.h"
#include "sim/phase_rules.h"
#include "sim/rng.h"

namespace {

struct Leg {
    int knee;
    int foot;
};
constexpr Leg LEG_A{STICKMAN_KNEE_A, STICKMAN_FOOT_A};
constexpr Leg LEG_B{STICKMAN_KNEE_B, STICKMAN_FOOT_B};
constexpr int LEG_POINTS[4] = {STICKMAN_KNEE_A, STICKMAN_FOOT_A, STICKMAN_KNEE_B, STICKMAN_FOOT_B};

// A point's coordinates and its previous position.
inline float& px(int point) { return stickman[point]; }
inline float& py(int point) { return stickman[point + 1]; }
inline float& prev_x(int point) { return stickman[point + 2]; }
inline float& prev_y(int point) { return stickman[point + 3]; }

// The pixel ((int)a, (int)b) when it lies in the world. Truncation maps values above
// -1 to column or row 0, so the test is on the float before converting.
bool probe_pixel(float a, float b, int& x, int& y) {
    if (!(a > -1.0f && a < static_cast<float>(SIM_W) && b > -1.0f && b < static_cast<float>(SIM_H)))
        return false;
    x = static_cast<int>(a);
    y = static_cast<int>(b);
    return true;
}

// The map value at pixel ((int)a, (int)b); outside the world counts as empty.
uint32_t probe(float a, float b) {
    int x, y;
    return probe_pixel(a, b, x, y) ? particle_map[y][x] : 0;
}

// The element a map value names, or -1 for an empty pixel or a wall mark.
int element_of(uint32_t v) {
    if (!pmap_is_particle(v)) return -1;
    const int e = pmap_type(v);
    return is_element_id(e) ? e : -1;
}

uint8_t phase_of(int e) { return e >= 0 ? phase_rules[e].phase : uint8_t{PHASE_NONE}; }

// Water the figure swims in (LN2 counts although its phase row says solid).
bool swimmable(int e) { return phase_of(e) == PHASE_LIQUID || e == LN2; }

// What the feet sink into instead of standing on.
bool soft_ground(int e) { return phase_of(e) == PHASE_LIQUID || phase_of(e) == PHASE_GAS || e == LN2; }

// Health changes in 64 bits, saturated, so that a damaged record cannot overflow.
void add_health(Particle& p, long long delta) {
    long long life = static_cast<long long>(p.life) + delta;
    if (life < INT_MIN) life = INT_MIN;
    if (life > INT_MAX) life = INT_MAX;
    p.life = static_cast<int>(life);
}

// (int)v for a velocity, saturated to +-limit; NaN reads as 0.
int truncate_saturated(float v, int limit) {
    if (!(v > -static_cast<float>(limit))) return std::isnan(v) ? 0 : -limit;
    if (!(v < static_cast<float>(limit))) return limit;
    return static_cast<int>(v);
}

// The direction the figure faces for its hand and what it throws: -1 left, +1 right,
// 0 never turned. Left wins when both bits are set.
int facing_direction(int facing) {
    if (facing & STICK_LEFT) return -1;
    if (facing & STICK_RIGHT) return 1;
    return 0;
}

void body_heat(Particle& p, float& temperature) {
    if (temperature < -30.0f) p.life = static_cast<int>(static_cast<double>(p.life) - 0.2);
    if (temperature >= -30.0f && temperature < 36.6f) temperature += 1.0f;
}

// The figure bursts into its held element around the outline of its head.
void burst(StepContext& c) {
    const int held = stickman_held_element();
    for (int k = -2; k <= 1; ++k) {
        create_particle(-1, c.x + k, c.y - 2, held);
        create_particle(-1, c.x + k + 1, c.y + 2, held);
        create_particle(-1, c.x - 2, c.y + k + 1, held);
        create_particle(-1, c.x + 2, c.y + k, held);
    }
    remove_current(c);
}

void verlet_step() {
    for (int point : LEG_POINTS) {
        const float x = px(point), y = py(point);
        px(point) = 2.0f * x - prev_x(point);
        py(point) = 2.0f * y - prev_y(point);
        prev_x(point) = x;
        prev_y(point) = y;
    }
    py(STICKMAN_FOOT_A) += 1.0f;  // gravity on the feet
    py(STICKMAN_FOOT_B) += 1.0f;
}

// Walking pushes each foot that has something just above it (dir -1 left, +1 right):
// moving a previous position moves the point the other way at the next Verlet step.
void walk(const Particle& p, int dir) {
    const bool swimming = swimmable(element_of(probe(p.x, p.y + 10.0f)));
    const float foot_x = swimming ? 1.0f : 3.0f;
    const float foot_y = swimming ? 1.0f : 2.0f;
    const float knee_x = swimming ? 1.0f : 2.0f;
    for (const Leg& leg : {LEG_A, LEG_B}) {
        if (probe(px(leg.foot), py(leg.foot) - 1.0f) == 0) continue;
        prev_x(leg.foot) -= static_cast<float>(dir) * foot_x;
        prev_y(leg.foot) += foot_y;
        prev_x(leg.knee) -= static_cast<float>(dir) * knee_x;
    }
}

// A foot standing in a detector wall charges its network.
void detector_walls() {
    for (int foot : {STICKMAN_FOOT_A, STICKMAN_FOOT_B}) {
        int x, y;
        if (!probe_pixel(px(foot) + 0.5f, py(foot) + 0.5f, x, y)) continue;
        const int cx = x / CELL_SIZE, cy = y / CELL_SIZE;
        if (wall_map[cy][cx] == WALL_DETECTOR) charge_walls(cx, cy);
    }
}

// What the figure touches around its head: it picks up fluids, eats plants and is
// hurt by neutrons.
void touch(const StepContext& c, Particle& p) {
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = 0; dy >= -2; --dy) {
            const int x = c.x + dx, y = c.y + dy;
            if (!in_world(x, y)) continue;
            const uint32_t v = particle_map[y][x];
            const int rt = element_of(v);
            if (rt <= 0) continue;
            if ((phase_of(rt) != PHASE_SOLID && !is_one_of(rt, {STKM, WHOL, BHOL})) || rt == LN2)
                stickman[STICKMAN_HELD] = static_cast<float>(rt);
            if (rt == PLNT && p.life < 100) {
                p.life = p.life + 5 > 100 ? 100 : p.life + 5;
                remove_particle(pmap_index(v));
            }
            if (rt == NEUT) {
                add_health(p, -((102 - static_cast<long long>(p.life)) / 2));
                remove_particle(pmap_index(v));
            }
        }
    }
}

// Use: sparks the solid in front of the hand, or throws the held element.
void use(int facing, int hx, int hy) {
    const int dir = facing_direction(facing);
    hy -= 1 + 2 * R(2);
    const uint32_t v = in_world(hx, hy) ? particle_map[hy][hx] : 0;
    if (phase_of(element_of(v)) == PHASE_SOLID) {
        create_particle(-1, hx, hy, SPRK);  // electrifies it if it conducts
        return;
    }
    const int held = stickman_held_element();
    create_particle(-1, hx, hy, held);
    if (!in_world(hx, hy)) return;
    const uint32_t w = particle_map[hy][hx];  // the new particle, or what stood there
    if (!pmap_is_particle(w)) return;
    Particle& n = particles[pmap_index(w)];
    if (held != PHOT) {
        n.vx += 5.0f * static_cast<float>(dir);
    } else if (R(3) == 1) {
        n.life = 0;
        set_type(n, NONE);
    } else {
        n.vy = 0.0f;
        n.vx = 3.0f * static_cast<float>(dir);
    }
}

void jump(Particle& p) {
    if (probe(px(STICKMAN_FOOT_A), py(STICKMAN_FOOT_A) - 0.5f) == 0 &&
        probe(px(STICKMAN_FOOT_B), py(STICKMAN_FOOT_B) - 0.5f) == 0)
        return;
    p.vy = -5.0f;
    prev_y(STICKMAN_FOOT_A) += 1.0f;
    prev_y(STICKMAN_FOOT_B) += 1.0f;
}

// Knee to foot: rest length 5; the foot moves first, the knee then sees the new foot.
void hold_shin(const Leg& leg) {
    const float dx = px(leg.knee) - px(leg.foot), dy = py(leg.knee) - py(leg.foot);
    const float k = 25.0f / (dx * dx + dy * dy + 25.0f) - 0.5f;
    px(leg.foot) -= k * (px(leg.knee) - px(leg.foot));
    px(leg.knee) += k * (px(leg.knee) - px(leg.foot));
    py(leg.foot) -= k * (py(leg.knee) - py(leg.foot));
    py(leg.knee) += k * (py(leg.knee) - py(leg.foot));
}

// Body to knee: rest length 6; the body answers through its velocity.
void hold_thigh(Particle& p, int knee) {
    const float dx = px(knee) - p.x, dy = py(knee) - p.y;
    const float k = 36.0f / (dx * dx + dy * dy + 36.0f) - 0.5f;
    p.vx -= k * dx;
    px(knee) += k * dx;
    p.vy -= k * dy;
    py(knee) += k * dy;
}

// A foot with an obstacle beside it, two rows up, steps away from it.
void feet_against_obstacles() {
    for (int k = -3; k <= 3; ++k) {
        const float fk = static_cast<float>(k);
        if (probe(px(STICKMAN_FOOT_B) + fk, py(STICKMAN_FOOT_B) - 2.0f) != 0) px(STICKMAN_FOOT_B) -= fk;
        if (probe(px(STICKMAN_FOOT_A) + fk, py(STICKMAN_FOOT_A) - 2.0f) != 0) px(STICKMAN_FOOT_A) -= fk;
    }
}

// Feet meet the ground (or sink into fluids), looking further down the faster the
// body falls. Walls count as ground.
void feet_on_ground(Particle& p) {
    // Falls faster than the world is high all look alike; the bound keeps the loop short.
    const int first = -2 - truncate_saturated(p.vy, 4 * SIM_H);
    for (int n = first; n <= 0; ++n) {
        const float fn = static_cast<float>(n);
        for (int foot : {STICKMAN_FOOT_A, STICKMAN_FOOT_B}) {
            const uint32_t v = probe(px(foot) + 0.5f, py(foot) + fn);
            if (v == 0 || (pmap_is_particle(v) && pmap_type(v) == STKM)) continue;
            if (soft_ground(element_of(v))) {
                p.vy = py(foot) - p.y > 10.0f ? 1.0f : 0.0f;
                if (std::fabs(p.vx) >= 2.0f) p.vx /= 2.0f;  // |(int)vx| > 1
            } else {
                py(foot) += fn - 1.0f;
                p.vy /= 2.0f;
            }
            prev_x(foot) = px(foot);  // no sliding
        }
        if (p.vy >= 30.0f) {
            p.y -= fn + 10.0f;
            p.vy = -10.0f;
        }
    }
}

// Feet and knees that come too close are pushed apart.
void spread(int a, int b) {
    const float dx = px(a) - px(b), dy = py(a) - py(b);
    if (dx * dx < 16.0f && dy * dy < 1.0f) {
        px(a) += 0.2f;
        px(b) -= 0.2f;
    }
}

// What stands at a foot's pixel hurts: sparks, heat and cold, acid, plutonium.
void hurt_through(Particle& p, int foot, int other) {
    int x, y;
    if (!probe_pixel(px(foot) + 0.5f, py(foot) + 0.5f, x, y)) return;
    const uint32_t v = particle_map[y][x];
    if (!pmap_is_particle(v)) return;
    const int e = pmap_type(v);
    const float temperature = temperature_of(pmap_index(v));
    if (e == SPRK) add_health(p, -(38 + rand15() / 1000));
    if (temperature >= 50.0f || temperature <= -30.0f) {
        add_health(p, -2);
        py(other) -= 1.0f;
    }
    if (e == ACID) add_health(p, -5);
    if (e == PLUT) add_health(p, -1);
}

}  // namespace

int stickman_word(float v) { return (v >= 0.0f && v < 65536.0f) ? static_cast<int>(v) : 0; }

int stickman_held_element() {
    const float v = stickman[STICKMAN_HELD];
    if (!(v >= 0.0f && v < static_cast<float>(ELEMENT_COUNT))) return NONE;
    return static_cast<int>(v);
}

void stickman_update(StepContext& c) {
    Particle& p = step_particle(c);
    body_heat(p, step_temperature(c));
    if (p.life < 1 || step_pressure(c) >= 4.5f) {
        burst(c);
        return;
    }
    verlet_step();

    const int control = stickman_word(stickman[STICKMAN_CONTROL]);
    if (control & STICK_LEFT) walk(p, -1);
    if (control & STICK_RIGHT) walk(p, 1);
    detector_walls();
    touch(c, p);

    const int facing = stickman_word(stickman[STICKMAN_FACING]);
    const int hx = c.x + 3 * facing_direction(facing);
    const int hy = facing == 0 ? c.y - 3 : c.y;
    if (control & STICK_DOWN) use(facing, hx, hy);
    if (control & STICK_UP) jump(p);

    hold_shin(LEG_A);
    hold_shin(LEG_B);
    hold_thigh(p, STICKMAN_KNEE_A);
    hold_thigh(p, STICKMAN_KNEE_B);
    feet_against_obstacles();
    feet_on_ground(p);
    spread(STICKMAN_FOOT_A, STICKMAN_FOOT_B);
    spread(STICKMAN_KNEE_A, STICKMAN_KNEE_B);
    hurt_through(p, STICKMAN_FOOT_A, STICKMAN_FOOT_B);
    hurt_through(p, STICKMAN_FOOT_B, STICKMAN_FOOT_A);

    // Broken leg points must not carry over into the body's motion: a non-finite
    // velocity would make its position unconvertible to a pixel.
    if (!std::isfinite(p.vx)) p.vx = 0.0f;
    if (!std::isfinite(p.vy)) p.vy = 0.0f;
    stickman_present = 1;
}
