// The generic steps of the per-particle pass: life countdown, forbidden places, air
// coupling, velocity, the neighbourhood flags and the pressure-driven changes.
#include "sim/pipeline_steps.h"

#include <cmath>

#include "sim/elements.h"
#include "sim/live_slots.h"
#include "sim/particles.h"
#include "sim/rng.h"
#include "sim/step_bodies.h"

namespace step_bodies {

// Conductors that keep their temperature when a spark on them ends.
constexpr bool keeps_heat_after_spark(int k) {
    return is_one_of(k, {METL, BMTL, BRMT, LRBD, RBDM, BTRY, NBLE});
}

// Called by life_countdown when a SPRK's life reaches 0. The heat test runs before k = 0 is
// replaced by METL, so a spark carrying nothing is reset to 22 degrees although real METL keeps
// its temperature. Both the slot's type and c.t change, so the later steps treat the particle as
// the conductor.
void end_spark(StepContext& c, Particle& p) {
    int k = carried_element(p.carried_type);
    if (!keeps_heat_after_spark(k)) step_temperature(c) = 22.0f;
    if (k == 0) k = METL;
    set_type(p, k);
    c.t = k;
    p.life = k == WATR ? 64 : k == SLTW ? 54 : 4;
}

// Expects the caller to have ruled out WALL_NONE and STKM already. The charge matters only for
// WALL_ELECTRONIC, which removes particles while its cell is uncharged.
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

void mixed_and_open_near_walls(StepContext& c) {
    c.mixed = false;
    c.open = false;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            int px = c.x + dx, py = c.y + dy;
            // Must come before the wall lookup: integer division rounds toward zero, so a pixel at
            // -1 would otherwise pass for cell 0.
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

}  // namespace step_bodies

void life_countdown(StepContext& c) { step_bodies::life_countdown(c, c.t); }

void remove_spark_on_spark(StepContext& c) {
    if (c.t == SPRK && step_particle(c).carried_type == SPRK) remove_current(c);
}

void remove_in_forbidden_place(StepContext& c) { step_bodies::remove_in_forbidden_place(c, c.t); }

void air_coupling(StepContext& c) { step_bodies::air_coupling(c, c.t); }

void velocity_update(StepContext& c) { step_bodies::velocity_update(c, c.t); }

void mixed_and_open(StepContext& c) { step_bodies::mixed_and_open(c, c.t); }

void pressure_changes(StepContext& c) {
    Particle& p = step_particle(c);
    auto become = [&](int type) {
        set_type(p, type);
        c.t = type;
    };
    if (compat_mode) {
        // Each test sees the result of those before it. GAS turned into OIL above 4 cannot turn
        // back at once, since that needs a pressure below -4.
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
        // Only the jump between two successive readings counts: 1.00 to 1.06 breaks the glass,
        // while 1.00, 1.04, 1.08 leaves it whole.
        if (std::fabs(p.new_pressure - p.old_pressure) > 0.05f) set_type(p, BGLA);
    }
    if (c.t == ICE && step_pressure(c) > 0.8f) become(SNOW);
    // The second draw happens only when the first gives 0. At pressure 10 the limit is 50, so the
    // chance is about 1 in 2000 per step; below 0.2 the limit is 0 or less and nothing decays.
    if (c.t == PLUT && R(100) == 0 && R(1000) < static_cast<int>(5.0f * step_pressure(c))) {
        c.t = NEUT;
        create_particle(c.i, c.x, c.y, NEUT);
    }
}
