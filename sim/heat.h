// Heat exchange with the eight neighbours and the temperature-driven changes of element
// (the phase rules), URAN heating under pressure, the LAVA life and the temperature
// clamp. One call per particle step, outside compatibility mode.
#pragma once

#include <array>

#include "sim/elements.h"
#include "sim/rng.h"
#include "sim/step_context.h"

// The exchange and the rules once the draw of heat_step has let them run: the particle
// and its counted neighbours take their mean temperature (c.pt), the first matching
// phase rule changes the element (c.t follows), and the temperature is clamped to
// -273..3500.
void heat_exchange(StepContext& c);

// The eight neighbours in the order of the exchange: dx outer, dy inner.
constexpr int NEIGHBOUR_DX[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int NEIGHBOUR_DY[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
// Their offsets in the map from the particle's pixel.
constexpr int NEIGHBOUR_OFFSET[8] = {-SIM_W - 1, -1, SIM_W - 1, -SIM_W, SIM_W, -SIM_W + 1, 1, SIM_W + 1};
static_assert(NEIGHBOUR_OFFSET[7] == NEIGHBOUR_DY[7] * SIM_W + NEIGHBOUR_DX[7]);

// Hints for the temperatures the exchange of the stepped particle would read: those of
// the particles the map names around its pixel, which must not be on the world's edge.
// Only hints: nothing is read for the result.
[[gnu::always_inline]] inline void prefetch_exchange_partners(const StepContext& c) {
    const uint32_t* mid = &particle_map[c.y][c.x];
    for (int k = 0; k < 8; ++k) {
        const uint32_t v = mid[NEIGHBOUR_OFFSET[k]];
        if (pmap_is_particle(v)) __builtin_prefetch(&particle_temperature[pmap_index(v)], 1);
    }
}

// The draw of heat_step for element t: true when R(250) is below its heat conductivity.
inline bool heat_drawn(int t) { return R(250) < elements[t].heat_conductivity; }

// Runs heat_exchange only when R(250) is below the heat conductivity of c.t. Inline:
// most steps end at the draw.
inline void heat_step(StepContext& c) {
    if (heat_drawn(c.t)) heat_exchange(c);
}

// heat_exchange for a particle of element T where c.t is T, one function per element id
// (the exchange of a block of T alone and T's quiet range inline; the rest is
// heat_exchange's).
extern const std::array<void (*)(StepContext&), ELEMENT_COUNT> heat_exchange_of;

