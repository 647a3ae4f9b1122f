// The per-particle pass: every live particle runs the same fixed sequence of steps, in
// slot order, and is finished and drawn last. Later steps see what earlier ones changed, in this
// particle and in its neighbours; lower slots are already updated when a higher one
// looks at them.
#include "sim/pipeline.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

#include "sim/burning.h"
#include "sim/electricity.h"
#include "sim/elements.h"
#include "sim/heat.h"
#include "sim/live_slots.h"
#include "sim/map_block.h"
#include "sim/motion.h"
#include "sim/open_cells.h"
#include "sim/particle_map.h"
#include "sim/pipeline_steps.h"
#include "sim/reactions.h"
#include "sim/step_context.h"
#include "sim/stickman.h"
#include "sim/world.h"

namespace {

// A skipped step-15 block must have had nothing to do: in the checked build the 5 x 5
// block is looked at again.
inline void check_still_alone([[maybe_unused]] const StepContext& c) {
#ifdef TEVRIN_CHECK_TYPE_BYTES
    if (!block_all_of_type<5>(c.x - 2, c.y - 2, static_cast<uint32_t>(c.t))) {
        std::fprintf(stderr, "tevrin: the 5 x 5 block of slot %d changed before its step-15 block\n", c.i);
        std::abort();
    }
#endif
}

// Steps 3 to 20 of one particle. Returns false when its step ended without drawing
// (removed, or its type became 0). The steps that act on a few elements only are
// called for those alone (the calls are what this spares; each step still tests its
// own rules).
bool update_particle(StepContext& c) {
    life_countdown(c);  // 3
    if (c.removed) return false;
    if (c.t == SPRK) remove_spark_on_spark(c);  // 4
    if (c.removed) return false;
    remove_in_forbidden_place(c);  // 5
    if (c.removed) return false;
    air_coupling(c);                                       // 6
    velocity_update(c);                                    // 7
    advance_position(c);                                   // 8
    mixed_and_open(c);                                     // 9
    if (pressure_changes_apply(c.t)) pressure_changes(c);  // 10
    if (c.t == SPRK) electrode_arc(c);                     // 11
    if (c.removed) return false;
    if (!compat_mode) heat_step(c);                            // 12
    if (c.t == NTCT || c.t == PTCT) semiconductor_cooling(c);  // 13
    if (conductors_and_walls_may_act(c)) conductors_and_walls(c);  // 14
    if (c.removed) return false;
    if (c.t == c.alone_t)
        check_still_alone(c);
    else if (element_behaviour_applies(c.t))
        element_behaviour(c);  // 15
    if (c.removed) return false;
    if (neighbour_pass_may_run(c)) neighbour_pass(c);  // 16
    if (c.removed) return false;
    if (step_particle(c).type == 0) return false;  // 17: consumed or vanished
    if (c.t == STKM) stickman_update(c);           // 18
    if (c.removed) return false;
    if (late_reactions_apply(c.t)) late_reactions(c);  // 19
    if (c.removed) return false;
    pixel_move(c);  // 20
    return !c.removed && step_particle(c).type != 0;
}

void step_one(uint32_t* fb, int i, ParticlePainter paint) {
    Particle& p = particles[i];
    StepContext c{};
    c.fb = fb;
    c.i = i;
    c.start_x = p.x;  // 1
    c.start_y = p.y;
    c.t = p.type;
    c.pt = p.temperature;
    if (!paused && !update_particle(c)) return;  // 2: paused particles are only drawn
    int nx = 0, ny = 0;                          // 21
    if (!finish_particle(i, nx, ny)) return;
    if (fb != nullptr && paint != nullptr) paint(fb, i, nx, ny);
}

}  // namespace

void clamp_acid_life(Particle& p) {
    if (p.life > 255) p.life = 255;
    if (p.life < 47) p.life = 48;
}

bool finish_particle(int index, int& nx, int& ny) {
    Particle& p = particles[index];
    // A vanished particle may already be on the free list; removing it again would
    // chain its slot twice.
    if (p.type == 0) return false;
    nx = to_pixel(p.x);
    ny = to_pixel(p.y);
    if (in_world_border(nx, ny)) {
        remove_particle(index);
        return false;
    }
    if (!is_element_id(p.type)) return false;
    // The state the drawing keeps, whether or not a picture is made.
    if (display_mode != MODE_HEAT) {
        if (p.type == STKM) stickman_present = 1;
        if (p.type == ACID) clamp_acid_life(p);
    }
    return true;
}

void step_particles(uint32_t* fb, int first, int step, ParticlePainter paint) {
    // The program passes (0, 1). Other values visit every step-th slot from `first`;
    // slots past the end of the array are skipped rather than read.
    if (first < 0 || step < 1) return;
    compute_open_cells();
    fill_type_plane();
    for (int i = first; i < MAX_PARTICLES + first && i < MAX_PARTICLES; i += step) {
        if (particles[i].type == 0) continue;
        step_one(fb, i, paint);
    }
    close_type_plane();
    close_open_cells();
}

void step_live_particles(uint32_t* fb, ParticlePainter paint) {
    compute_open_cells();
    fill_type_plane();
    for (int w = 0; w < LIVE_SLOT_WORDS; ++w) {
        uint64_t bits = live_slot_bits[w];
        while (bits) {
            const int b = std::countr_zero(bits);
            const int i = w * 64 + b;
            if (particles[i].type != 0) step_one(fb, i, paint);
            // A creation during the step may have set bits above b in this word.
            bits = live_slot_bits[w] & ((~uint64_t{0} << b) << 1);
        }
    }
    close_type_plane();
    close_open_cells();
}
