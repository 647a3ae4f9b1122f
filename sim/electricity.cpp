// Electricity inside the per-particle pass: the electrode arc, the self-cooling of the
// temperature-dependent semiconductors, conductors sparked by and charging the walls,
// the NTCT/PTCT, LCRY, BTRY and SWCH blocks with the switch countdown, and the spark
// conduction that runs for every neighbour of every spark (kept to table look-ups and
// a few compares). The wall flood fill is in wall_charge.cpp.
#include "sim/electricity.h"

#include <array>
#include <cstdlib>
#include <initializer_list>

#include "sim/elements.h"
#include "sim/line_walk.h"
#include "sim/live_slots.h"
#include "sim/open_cells.h"
#include "sim/particles.h"
#include "sim/rng.h"

namespace {

using ElementSet = std::array<bool, ELEMENT_COUNT>;

constexpr ElementSet element_set(std::initializer_list<int> list) {
    ElementSet s{};
    for (int e : list) s[e] = true;
    return s;
}

// Accept a spark from another spark, a battery or a wall.
constexpr ElementSet spark_conductor = element_set({METL, ETRD, BMTL, BRMT, LRBD, RBDM, PSCN, NSCN, NBLE});

// What the far end of an electrode arc passes current into.
constexpr ElementSet electrode_output = element_set({METL, ETRD, BMTL, BRMT, LRBD, RBDM, PSCN, NSCN});

constexpr int SPARK_LIFE = 4;       // a spark made by a spark, a wall or a battery
constexpr int WATR_SPARK_LIFE = 6;  // sparks in water and salt water last longer
constexpr int SLTW_SPARK_LIFE = 5;
constexpr int ARC_FAR_END_LIFE = 9;     // the electrode at the far end of an arc
constexpr int ARC_OUTPUT_LIFE = 5;      // ... passes current on at this life
constexpr int ELECTRODE_REST = 20;      // rest of an electrode after an arc
constexpr int WALL_TAKES_BELOW = 8;     // a detector cell takes new charge below this
constexpr int SWITCH_ON = 10;           // SWCH and LCRY: on
constexpr int SWITCH_TURNING_OFF = 9;   // ... 1..9 fading out, 0 off
constexpr int SWITCH_AFTER_SPARK = 11;  // SWCH for one step after its own spark ends
constexpr float SEMICONDUCTOR_REST_TEMP = 24.0f;
constexpr float SEMICONDUCTOR_COOLING = 2.5f;
constexpr float METAL_SPARK_HEAT = 200.0f;  // NTCT/PTCT next to a metal spark
constexpr float SEMICONDUCTOR_THRESHOLD = 100.0f;
constexpr float SPARK_HEATING = 10.0f;  // a sparked conductor warms up, below 400
constexpr float SPARK_HEATING_LIMIT = 400.0f;

constexpr bool turning_off(int life) { return life >= 1 && life <= SWITCH_TURNING_OFF; }

// Current passes between a spark (or battery) and a neighbour of its 5 x 5 block only
// off the four far corners.
constexpr bool within_reach(int dx, int dy) { return std::abs(dx) + std::abs(dy) < 4; }

// The element of the particle the map names at the midpoint of a and b, or 0. The
// average of two positions in the world stays in it; the float test keeps the
// conversion defined for any position.
int midpoint_element(const Particle& a, const Particle& b) {
    const float mx = (a.x + b.x) / 2.0f;
    const float my = (a.y + b.y) / 2.0f;
    if (!(mx > -1.0f && mx < static_cast<float>(SIM_W) && my > -1.0f && my < static_cast<float>(SIM_H)))
        return 0;
    const uint32_t v = particle_map[static_cast<int>(my)][static_cast<int>(mx)];
    return pmap_is_particle(v) ? particles[pmap_index(v)].type : 0;
}

inline bool insulated(const Particle& a, const Particle& b) { return midpoint_element(a, b) == INSL; }

// Turns particle n into a spark that will turn back into `carried`.
inline void make_spark(Particle& n, int life, int carried) {
    set_type(n, SPRK);
    n.life = life;
    n.carried_type = carried;
}

// Visits the particles of the (2r + 1)-square block around the start pixel, dx outer
// and dy inner, centre skipped, rows 1 and below: visit(map value, dx, dy).
template <int R, typename Visit>
inline void each_neighbour(const StepContext& c, Visit&& visit) {
    for (int dx = -R; dx <= R; ++dx) {
        for (int dy = -R; dy <= R; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const int px = c.x + dx, py = c.y + dy;
            if (px < 0 || py < 1 || px >= SIM_W || py >= SIM_H) continue;
            const uint32_t v = particle_map[py][px];
            if (pmap_is_particle(v)) visit(v, dx, dy);
        }
    }
}

// The wall cell a pixel touches along one axis: a pixel on the edge of its cell looks
// at the neighbouring cell, one inside at its own.
constexpr int touched_cell(int v) {
    const int cell = v / CELL_SIZE;
    const int in_cell = v % CELL_SIZE;
    if (in_cell == 0) return cell - 1;
    if (in_cell == CELL_SIZE - 1) return cell + 1;
    return cell;
}

// The refusals of a spark carrying k toward a spark conductor rt; `hot` is the spark's
// own temperature.
bool conduction_refused(int k, int rt, float hot) {
    switch (k) {
        case NSCN:
            return rt == PSCN;
        case NTCT:
            return !(rt == PSCN || (rt == NSCN && hot >= SEMICONDUCTOR_THRESHOLD));
        case PTCT:
            return !(rt == PSCN || (rt == NSCN && hot <= SEMICONDUCTOR_THRESHOLD));
        case SWCH:
            return rt == PSCN || rt == NSCN;
        default:
            return false;
    }
}

}  // namespace

void electrode_arc(StepContext& c) {
    Particle& p = step_particle(c);
    if (c.t != SPRK || p.carried_type != ETRD || p.life != 1) return;
    const int j = nearest_particle(c.i, ETRD);
    if (j < 0) return;
    Particle& partner = particles[j];
    // Plasma along the line to the partner, 4-connected, as a one-pixel line of the brush lays it.
    const auto plasma = [](int x, int y) { create_particle(-1, x, y, PLSM); };
    walk_line(static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(partner.x),
              static_cast<int>(partner.y), plasma, plasma);
    set_type(p, ETRD);
    c.t = ETRD;
    p.carried_type = 0;
    p.life = ELECTRODE_REST;
    make_spark(partner, ARC_FAR_END_LIFE, ETRD);
}

void semiconductor_cooling(StepContext& c) {
    if (c.t != NTCT && c.t != PTCT) return;
    float& temp = step_temperature(c);
    if (temp > SEMICONDUCTOR_REST_TEMP) temp -= SEMICONDUCTOR_COOLING;
}

void conductors_and_walls(StepContext& c) {
    Particle& p = step_particle(c);
    if (conductors_act_off_walls(c.t)) {
        const int wx = touched_cell(c.x), wy = touched_cell(c.y);
        if (in_grid(wx, wy)) {
            if (c.t != SPRK) {
                if (p.life == 0 && wall_charge[wy][wx] == WALL_SPARK_CHARGE) {
                    make_spark(p, SPARK_LIFE, c.t);
                    c.t = SPRK;
                }
            } else if (is_conductive_wall(wx, wy)) {
                charge_walls(wx, wy);
            }
        }
    }
    // A detector charges while anything is inside it.
    if (wall_map[c.cy][c.cx] == WALL_DETECTOR && wall_charge[c.cy][c.cx] < WALL_TAKES_BELOW)
        charge_walls(c.cx, c.cy);
}

void ntct_ptct_block(StepContext& c) {
    float& temperature = step_temperature(c);
    each_neighbour<2>(c, [&](uint32_t v, int, int) {
        if (pmap_type(v) == SPRK && particles[pmap_index(v)].carried_type == METL)
            temperature = METAL_SPARK_HEAT;
    });
}

void lcry_block(StepContext& c) {
    Particle& p = step_particle(c);
    each_neighbour<1>(c, [&](uint32_t v, int, int) {
        const Particle& n = particles[pmap_index(v)];
        if (n.type == SPRK) {
            if (n.carried_type == PSCN) p.life = SWITCH_ON;
            if (n.carried_type == NSCN) p.life = SWITCH_TURNING_OFF;
        }
        if (n.type == LCRY) {
            if (p.life == SWITCH_ON && turning_off(n.life))
                p.life = SWITCH_TURNING_OFF;
            else if (p.life == 0 && n.life == SWITCH_ON)
                p.life = SWITCH_ON;
        }
    });
}

void btry_block(StepContext& c) {
    const Particle& p = step_particle(c);
    each_neighbour<2>(c, [&](uint32_t v, int dx, int dy) {
        Particle& n = particles[pmap_index(v)];
        const int rt = n.type;
        if (spark_conductor[rt] && n.life == 0 && within_reach(dx, dy) && !insulated(p, n))
            make_spark(n, SPARK_LIFE, rt);
    });
}

void swch_block(StepContext& c) {
    Particle& p = step_particle(c);
    each_neighbour<2>(c, [&](uint32_t v, int, int) {
        const Particle& n = particles[pmap_index(v)];
        if (n.type != SWCH || insulated(p, n)) return;
        if (p.life == SWITCH_ON && turning_off(n.life))
            p.life = SWITCH_TURNING_OFF;
        else if (p.life == 0 && n.life == SWITCH_ON)
            p.life = SWITCH_ON;
    });
}

void switch_countdown(StepContext& c) {
    if (c.t != SWCH) return;
    int& life = step_particle(c).life;
    if (turning_off(life) || life == SWITCH_AFTER_SPARK) --life;
}

void spark_conduction(StepContext& c, int j, int dx, int dy) {
    Particle& p = step_particle(c);
    Particle& n = particles[j];
    const int rt = n.type;
    float& nt = temperature_of(j);
    const int k = p.carried_type;
    const bool blocked = insulated(p, n);

    // Switches: P-type sparks close them, N-type sparks open them, any other spark
    // passes through a closed one.
    if (rt == SWCH && !blocked) {
        if (k == PSCN) {
            n.life = SWITCH_ON;
        } else if (k == NSCN) {
            n.life = SWITCH_TURNING_OFF;
        } else if (n.life == SWITCH_ON) {
            make_spark(n, SPARK_LIFE, SWCH);
        }
    }
    if (blocked) return;

    // A fresh spark (life 3) reaches only the neighbours already updated this frame.
    const bool idle = n.life == 0;
    const bool reach = within_reach(dx, dy);
    const bool in_time = p.life < 3 || (j < c.i && p.life < 4);
    if (idle && in_time && reach) {
        if (spark_conductor[rt] && !conduction_refused(k, rt, step_temperature(c))) {
            make_spark(n, SPARK_LIFE, rt);
            if (!compat_mode && rt != RBDM && rt != LRBD && nt + SPARK_HEATING < SPARK_HEATING_LIMIT)
                nt += SPARK_HEATING;
        } else if (rt == NTCT) {
            if (k == NSCN || k == NTCT || (k == PSCN && nt > SEMICONDUCTOR_THRESHOLD))
                make_spark(n, SPARK_LIFE, NTCT);
        } else if (rt == PTCT) {
            if (k == NSCN || k == PTCT || (k == PSCN && nt < SEMICONDUCTOR_THRESHOLD))
                make_spark(n, SPARK_LIFE, PTCT);
        }
    }
    // Water passes current one step later than the solids.
    if (idle && reach && (p.life < 2 || (j < c.i && p.life < 3))) {
        if (rt == WATR) make_spark(n, WATR_SPARK_LIFE, WATR);
        if (rt == SLTW) make_spark(n, SLTW_SPARK_LIFE, SLTW);
    }

    // The far end of an electrode arc hands the current on and rests.
    if (k == ETRD && p.life == ARC_OUTPUT_LIFE && electrode_output[rt]) {
        set_type(p, ETRD);
        c.t = ETRD;
        p.carried_type = 0;
        p.life = ELECTRODE_REST;
        make_spark(n, SPARK_LIFE, rt);
        return;
    }
    // Neon ionises at the end of its spark.
    if (k == NBLE && p.life < 2) {
        p.life = 50 + R(150);
        set_type(p, PLSM);
        c.t = PLSM;
        p.carried_type = NBLE;
        step_temperature(c) = TEMP_MAX;
        step_pressure(c) += 1.0f;
        return;
    }
    // A switch's own spark ends with the switch on again after one step.
    if (k == SWCH && p.life < 2) {
        set_type(p, SWCH);
        c.t = SWCH;
        p.life = SWITCH_AFTER_SPARK;
    }
}
