// The neighbour pass of burning particles: FIRE, PLSM, LAVA and SPRK (and a NEUT after
// a fission, and a PHOT now and then) set fire to flammable neighbours within two
// pixels; in compatibility mode fire and lava also melt, thaw and get quenched; a SPRK
// conducts to its neighbours in the same pass.
#pragma once

#include "sim/elements.h"
#include "sim/step_context.h"

// Runs the pass when the particle burns (see above); visits the 5 x 5 block around the
// start pixel, neighbours in open cells only. May remove the particle (c.removed) or
// turn it into another element (c.t follows).
void neighbour_pass(StepContext& c);

// The elements that may run the pass (a NEUT only after a fission).
constexpr bool neighbour_pass_element(int t) { return is_one_of(t, {FIRE, PLSM, LAVA, SPRK, PHOT}); }

// The particles that may run the pass: those above, a photon before its one-in-ten
// draw. The pipeline calls neighbour_pass for these only, and so draws nothing more.
inline bool neighbour_pass_may_run(const StepContext& c) { return c.fission || neighbour_pass_element(c.t); }
