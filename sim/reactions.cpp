// The per-element reaction blocks. The dispatcher picks the block of the working
// element; the blocks themselves are not yet filled in and do nothing.
#include "sim/reactions.h"

#include "sim/electricity.h"
#include "sim/elements.h"

void element_behaviour(StepContext& c) {
    // clang-format off
    switch (c.t) {
        case THDR: thdr_block(c); break;
        case ICE: case SNOW: ice_snow_block(c); break;
        case NTCT: case PTCT: ntct_ptct_block(c); break;
        case PLNT: plnt_block(c); break;
        case WATR: case DSTW: water_block(c); break;
        case SLTW: sltw_block(c); break;
        case WTRV: wtrv_block(c); break;
        case ACID: acid_block(c); break;
        case NEUT: neut_block(c); break;
        case PHOT: phot_block(c); break;
        case LCRY: lcry_block(c); break;
        case BTRY: btry_block(c); break;
        case SWCH: swch_block(c); break;
        default: break;
    }
    // clang-format on
    if (c.removed) return;
    switch_countdown(c);
}

void thdr_block(StepContext&) {}
void ice_snow_block(StepContext&) {}
void plnt_block(StepContext&) {}
void water_block(StepContext&) {}
void sltw_block(StepContext&) {}
void wtrv_block(StepContext&) {}
void acid_block(StepContext&) {}
void neut_block(StepContext&) {}
void phot_block(StepContext&) {}

void late_reactions(StepContext&) {}
