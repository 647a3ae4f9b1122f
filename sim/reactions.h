// The per-element reaction blocks of the per-particle pass: lightning, ice and snow,
// plants, the waters, steam, acid, neutrons, photons (step 15), and the cloner, the end
// of neon plasma and fire turning into smoke (step 19).
//
// Conventions for the blocks: the neighbourhood is the 5 x 5 (or 3 x 3) block around the
// start pixel (c.x, c.y), dx outer and dy inner, centre skipped, pixels with x >= 0,
// y >= 1, x < 612, y < 384 whose map value names a particle. When a neighbour becomes
// another element only its type changes; when this particle does, its type and c.t.
#pragma once

#include "sim/elements.h"
#include "sim/step_context.h"

// Step 15: runs at most one block, chosen by c.t in the order THDR, ICE/SNOW, NTCT/PTCT,
// PLNT, WATR/DSTW, SLTW, WTRV, ACID, NEUT, PHOT, LCRY, BTRY, SWCH; then the switch
// countdown.
void element_behaviour(StepContext& c);

// The elements element_behaviour acts on (PHOT's block does nothing); the pass calls it
// for these only.
constexpr bool element_behaviour_applies(int t) {
    return is_one_of(t, {THDR, ICE, SNOW, NTCT, PTCT, PLNT, WATR, DSTW, SLTW, WTRV, ACID, NEUT, LCRY, BTRY, SWCH});
}

void thdr_block(StepContext& c);      // THDR: sparks conductors, blasts the air, is used up
void ice_snow_block(StepContext& c);  // ICE, SNOW: melted by salt; compat-mode freezing
void plnt_block(StepContext& c);      // PLNT: grows into water, catches fire from lava
void water_block(StepContext& c);     // WATR, DSTW: dissolve salt, mix, react with rubidium
void sltw_block(StepContext& c);      // SLTW: takes up salt, reacts with rubidium
void wtrv_block(StepContext& c);      // WTRV: compat-mode condensing, reacts with rubidium
void acid_block(StepContext& c);      // ACID: dissolves neighbours, ignites explosives
// NEUT: slows in water, splits PLUT (sets c.fission, which makes the neutron run the
// neighbour pass) and transmutes other elements; 3 x 3.
void neut_block(StepContext& c);
void phot_block(StepContext& c);  // PHOT: no effect

// Step 19, after the stick figure: the cloner copies and emits, ionised neon with
// life below 2 returns to NBLE (c.t unchanged), FIRE with life below 2 turns to SMKE.
void late_reactions(StepContext& c);

// The elements late_reactions acts on; the pass calls it for these only.
constexpr bool late_reactions_apply(int t) { return is_one_of(t, {CLNE, PLSM, FIRE}); }
