// Particle creation and removal. create_particle is the single entry point for new
// particles and also applies the pseudo-tools (HEAT, COOL, AIR, VAC) and the spark tool;
// remove_particle frees a slot; nearest_particle finds a resting particle of an element.
// Between two frame steps these keep the particle map and the free list consistent.
#include "sim/particles.h"

#include <cmath>
#include <cstdlib>

#include "sim/elements.h"
#include "sim/live_slots.h"
#include "sim/rng.h"
#include "sim/world.h"

namespace {

constexpr float AIR_TOOL_PRESSURE = 0.03f;  // pressure that AIR adds (VAC subtracts) per cell
constexpr float HEAT_TOOL_STEP = 4.0f;      // degrees HEAT adds (COOL subtracts) per use
constexpr int NEAREST_BOUND = 722;          // integer part of the world's diagonal

// Elements that the spark tool electrifies.
constexpr auto sparkable = [] {
    std::array<bool, ELEMENT_COUNT> t{};
    for (Element e : {METL, PSCN, NSCN, NTCT, PTCT, WATR, SLTW, BMTL, RBDM, LRBD, ETRD, BRMT, NBLE})
        t[e] = true;
    return t;
}();

// The particle named by a map value with a valid element in its low byte, or -1.
int particle_at(uint32_t v) {
    int t = pmap_type(v);
    return (pmap_is_particle(v) && t != 0 && t < ELEMENT_COUNT) ? pmap_index(v) : -1;
}

// HEAT and COOL: warm or chill the particle on the pixel by a few degrees.
int apply_heat_tool(int x, int y, int tool) {
    int i = particle_at(particle_map[y][x]);
    if (i < 0) return -1;
    float& temp = temperature_of(i);
    if (tool == TOOL_HEAT) {
        if (temp < TEMP_MAX) temp = clamp_float(temp + HEAT_TOOL_STEP, TEMP_MIN, TEMP_MAX);
    } else {
        if (temp > TEMP_MIN) temp = clamp_float(temp - HEAT_TOOL_STEP, TEMP_MIN, TEMP_MAX);
    }
    return i;
}

// AIR and VAC: push the pressure of the pixel's cell and of the cells below and to the
// right of it, where those lie within the world.
void apply_air_tool(int x, int y, int tool) {
    const float d = tool == TOOL_AIR ? AIR_TOOL_PRESSURE : -AIR_TOOL_PRESSURE;
    const int cx = x / CELL_SIZE;
    const int cy = y / CELL_SIZE;
    const bool below = y + CELL_SIZE < SIM_H;
    air_pressure[cy][cx] += d;
    if (below) air_pressure[cy + 1][cx] += d;
    if (x + CELL_SIZE < SIM_W) {
        air_pressure[cy][cx + 1] += d;
        if (below) air_pressure[cy + 1][cx + 1] += d;
    }
}

// The spark tool: turn the conductor on the pixel into a spark that remembers it.
int apply_spark_tool(int x, int y) {
    const uint32_t v = particle_map[y][x];
    int i = particle_at(v);
    if (i < 0 || !sparkable[pmap_type(v)]) return -1;
    Particle& p = particles[i];
    p.carried_type = pmap_type(v);
    set_type(p, SPRK);
    p.life = 4;
    set_pmap(x, y, pmap_value(i, SPRK));
    return i;
}

// Starting life and velocity; the random draws happen in the order r, r1, r2, r3.
void set_start_life_and_velocity(Particle& p) {
    switch (p.type) {
        case ACID:
            p.life = 75;
            break;
        case FIRE:
            p.life = 120 + rand15() % 50;
            break;
        case PLSM:
            p.life = 50 + rand15() % 150;
            break;
        case LAVA:
            p.life = 240 + rand15() % 120;
            break;
        case NBLE:
            p.life = 0;
            break;
        case NEUT: {
            const float s = static_cast<float>(128 + rand15() % 128) / 127.0f;
            const float a = static_cast<float>(rand15() % 360) * 3.14159f / 180.0f;
            p.life = 480 + rand15() % 480;
            p.vx = std::cos(a) * s;
            p.vy = std::sin(a) * s;
            break;
        }
        case PHOT:
            p.life = 680;
            p.vy = 3.0f * static_cast<float>(rand15() % 3 - 1);
            p.vx = 3.0f * static_cast<float>(rand15() % 3 - 1);
            break;
        default:
            break;
    }
}

// The one stick figure: standing at (x, y) with its legs below it. The map is left to
// the stick-figure update, which places it.
void create_stickman(int index, int x, int y) {
    Particle& p = particles[index];
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    p.x = fx;
    p.y = fy;
    set_type(p, STKM);
    p.vx = 0.0f;
    p.vy = 0.0f;
    p.life = 100;
    p.carried_type = 0;
    temperature_of(index) = elements[STKM].initial_temperature;
    stickman[2] = 1.0f;  // holds DUST
    // Leg points: knee and foot of each leg, each given twice (old and new position).
    constexpr float legs[8][2] = {{-1, 6}, {-1, 6}, {-3, 12}, {-3, 12}, {1, 6}, {1, 6}, {3, 12}, {3, 12}};
    for (int k = 0; k < 8; ++k) {
        stickman[3 + 2 * k] = fx + legs[k][0];
        stickman[4 + 2 * k] = fy + legs[k][1];
    }
    stickman_present = 1;
}

}  // namespace

int create_particle(int index, int x, int y, int tool) {
    if (!in_world(x, y)) return -1;
    switch (tool) {
        case TOOL_HEAT:
        case TOOL_COOL:
            return apply_heat_tool(x, y, tool);
        case TOOL_AIR:
        case TOOL_VAC:
            apply_air_tool(x, y, tool);
            return -1;
        case SPRK:
            return apply_spark_tool(x, y);
        default:
            break;
    }
    // Only element ids make particles; an unknown tool or slot index creates nothing.
    if (tool <= NONE || tool >= ELEMENT_COUNT || index < -1 || index >= MAX_PARTICLES) return -1;

    if (index == -1) {
        if (particle_map[y][x] != 0 || free_head < 0 || free_head >= MAX_PARTICLES) return -1;
        index = free_head;
        free_head = particles[index].life;
    }
    Particle& p = particles[index];
    mark_slot_live(index);  // the per-particle pass visits it this frame if still ahead

    if (tool == STKM) {
        if (!stickman_present) create_stickman(index, x, y);
        return index;
    }

    if (tool == GLAS) p.new_pressure = air_pressure[y / CELL_SIZE][x / CELL_SIZE];
    p.x = static_cast<float>(x);
    p.y = static_cast<float>(y);
    set_type(p, tool);
    p.vx = 0.0f;
    p.vy = 0.0f;
    p.life = 0;
    p.carried_type = 0;
    temperature_of(index) = elements[tool].initial_temperature;
    set_start_life_and_velocity(p);

    // A photon needs a direction; without one the slot is left free for the next rebuild.
    if (tool == PHOT && p.vx == 0.0f && p.vy == 0.0f) {
        p.life = 0;
        set_type(p, 0);
        return -1;
    }
    set_pmap(x, y, pmap_value(index, tool));
    return index;
}

void remove_particle(int index) {
    if (index < 0 || index >= MAX_PARTICLES) return;
    Particle& p = particles[index];
    const bool was_live = p.type != 0;
    set_type(p, 0);
    const int px = to_pixel(p.x);
    const int py = to_pixel(p.y);
    if (in_world(px, py)) set_pmap(px, py, 0);
    // A slot whose type is already 0 may be on the free list; pushing it again would hand
    // it out twice. If it is not on the list, the next rebuild recovers it.
    if (!was_live) return;
    p.life = free_head;
    free_head = index;
}

void chain_free_slots() {
    int head = -1;
    for (int i = MAX_PARTICLES - 1; i >= 0; --i) {
        if (particles[i].type != 0) continue;
        particles[i].life = head;
        head = i;
    }
    free_head = head;
}

int nearest_particle(int index, int type) {
    if (index < 0 || index >= MAX_PARTICLES) return -1;
    // Truncated, not rounded; and the distance is |dx + dy| on purpose (the electrode
    // arc has always picked its partner this way).
    const int cx = static_cast<int>(particles[index].x);
    const int cy = static_cast<int>(particles[index].y);
    int best = -1;
    int bound = NEAREST_BOUND;
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        const Particle& q = particles[i];
        if (q.type != type || q.life != 0 || i == index) continue;
        const float sum = (static_cast<float>(cx) - q.x) + (static_cast<float>(cy) - q.y);
        // |(int)sum| < bound exactly when |sum| < bound; testing the float first keeps
        // far-away or broken positions out of the int conversion.
        if (!(std::fabs(sum) < static_cast<float>(bound))) continue;
        best = i;
        bound = std::abs(static_cast<int>(sum));
    }
    return best;
}
