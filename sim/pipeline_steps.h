// The generic steps of the per-particle pass that are the same for every element:
// life countdown, removal in forbidden places, air coupling, velocity, the 3 x 3
// neighbourhood flags and the pressure-driven changes. Called in this order by
// step_particles; each may end the step by removing the particle (c.removed).
#pragma once

#include <array>

#include "sim/elements.h"
#include "sim/step_context.h"

// Counts life down (not for ACID, WOOD, NBLE, SWCH, STKM; an LCRY at 10 holds), removes
// a particle whose life ran out unless its element uses life as a timer, and ends a
// spark: it turns back into its carried element with the conductor's rest time.
void life_countdown(StepContext& c);

// A SPRK that carries SPRK is removed.
void remove_spark_on_spark(StepContext& c);

// Sets the start pixel and its cell; removes the particle when the pixel is outside
// the world or its cell's wall does not admit the element (never a STKM for walls).
void remove_in_forbidden_place(StepContext& c);

// Couples the particle with its cell's air: the air velocity is kept and pushed, the
// pressure of the surrounding cells is driven, and NITR/C-4 ignite under pressure.
void air_coupling(StepContext& c);

// Damps the velocity, adds air drag and gravity (GOO only once released by pressure)
// and the element's random jitter.
void velocity_update(StepContext& c);

// Sets c.mixed and c.open from the 3 x 3 block around the start pixel. For WATR, DSTW
// and SLTW it also sets c.alone_t to c.t when the whole 5 x 5 block (inside the map)
// holds nothing but c.t: their step-15 blocks look only for other elements there, so
// while c.t stays the same (no step in between writes the map for them: only PLUT's
// decay and SPRK's arc do) the block can be skipped.
void mixed_and_open(StepContext& c);

// Elements whose movement rule refuses a move onto a pixel of their own element without
// doing anything else, with or without the walls of the neighbour scans (none, the
// streamline marker) at either end.
inline constexpr auto refuses_itself = [] {
    std::array<bool, ELEMENT_COUNT> r{};
    for (int e = 1; e < ELEMENT_COUNT; ++e)
        r[e] = !displace_table[e][e] && !is_one_of(e, {VOID, BHOL, STKM, PHOT});
    return r;
}();

// True when the step-15 block of element t scans the 5 x 5 block for other elements
// only and does nothing else (the block of WATR, DSTW and SLTW).
constexpr bool waters_alone(int t) { return t == WATR || t == DSTW || t == SLTW; }

// The changes of element driven by the cell pressure: the compatibility-mode
// conversions, BMTL, GLAS, ICE, and PLUT decaying into NEUT.
void pressure_changes(StepContext& c);

// The elements pressure_changes acts on (all in compatibility mode); the pass calls it
// for these only.
constexpr bool pressure_changes_element(int t) { return is_one_of(t, {BMTL, GLAS, ICE, PLUT}); }
inline bool pressure_changes_apply(int t) { return compat_mode || pressure_changes_element(t); }
