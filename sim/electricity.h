// Electricity inside the per-particle pass: the electrode arc, the self-cooling of the
// temperature-dependent semiconductors, conductors and electric walls, the element
// blocks of NTCT/PTCT, LCRY, BTRY and SWCH with the switch countdown, and the spark
// conduction of the neighbour pass. (The end of a spark is part of the life countdown.)
//
// Every function takes the step's record; c.t is the working element, (c.x, c.y) the
// start pixel, c.cx/c.cy its cell. A function that removes the stepped particle does it
// with remove_current(c); one that turns it into another element sets both its type
// and c.t unless the rule says t stays.
#pragma once

#include <array>

#include "sim/elements.h"
#include "sim/open_cells.h"
#include "sim/step_context.h"

// Step 11. A SPRK carrying ETRD with life 1 arcs to the nearest other idle ETRD
// (nearest_particle): a PLSM line (paint_line, radius 0) between the two; this particle
// becomes ETRD (carried 0, life 20), the other SPRK (life 9, carrying ETRD).
void electrode_arc(StepContext& c);

// Step 13. An NTCT or PTCT above 24 degrees loses 2.5 degrees (also in compatibility
// mode).
void semiconductor_cooling(StepContext& c);

// Step 14. For a SPRK or a wall-sparked conductor: the conductor is sparked by a wall
// cell at charge 12, a SPRK charges the wall network it touches (charge_walls); then,
// for every particle, a WALL_DETECTOR cell under it below charge 8 is charged.
void conductors_and_walls(StepContext& c);

// False when conductors_and_walls would do nothing: a particle other than a SPRK in a
// pass whose walls had no sparking charge and no detector when it began
// (conductor_walls_idle). The pass calls it for the others only.
inline bool conductors_and_walls_may_act(const StepContext& c) { return c.t == SPRK || !conductor_walls_idle; }

// Elements that become SPRK next to a wall cell whose charge is WALL_SPARK_CHARGE.
inline constexpr auto wall_sparked = [] {
    std::array<bool, ELEMENT_COUNT> s{};
    for (int e : {WATR, ETRD, SLTW, METL, RBDM, LRBD, NSCN, NTCT, PTCT, PSCN, BRMT, BMTL, NBLE}) s[e] = true;
    return s;
}();

// True when conductors_and_walls can act on element t outside a detector cell: a SPRK,
// or a wall-sparked conductor in a pass that may hold a sparking charge (one that
// began without one has none: during a pass charges only rise to full).
inline bool conductors_act_off_walls(int t) {
    return t == SPRK || (wall_sparked[t] && !(open_cells_valid && no_spark_charge));
}

// Charges the connected network of conductive walls from cell (cx, cy) to 16 (the
// scan-line flood fill). Also called by the stick figure. A one-cell wire crossing
// another is not fed by it: current along the vertical wire jumps over the horizontal
// one, and current along the horizontal one passes the vertical by. Runs on a fixed
// explicit stack, so any network, up to a grid-wide wall, is charged without deep
// recursion. Not reentrant (single-threaded, like the whole pass).
void charge_walls(int cx, int cy);

// True when cell (cx, cy) holds one of the conductive walls (WALL_LIQUID,
// WALL_DETECTOR, WALL_ELECTRONIC, WALL_CONDUCTIVE, WALL_CONDUCTOR, WALL_EHOLE); cells
// outside the grid are not conductive.
bool is_conductive_wall(int cx, int cy);

// A conductive wall cell whose charge is below 8 (the charge that current renews).
bool can_take_charge(int cx, int cy);

// Step 15 blocks, run for the element named (the dispatcher in reactions.h picks at
// most one per particle).
void ntct_ptct_block(StepContext& c);  // NTCT, PTCT: heated to 200 by a METL spark within 2 px
void lcry_block(StepContext& c);       // LCRY: switched by PSCN/NSCN sparks and by neighbours
void btry_block(StepContext& c);       // BTRY: sparks idle conductors within the distance rule
void swch_block(StepContext& c);       // SWCH: on/off state spreads between switches

// Step 15, after the element block: a SWCH with life 1..9 or 11 loses 1.
void switch_countdown(StepContext& c);

// Step 16.3, called by the neighbour pass of a SPRK (c.t is SPRK) for neighbour j at
// offset (dx, dy) from the start pixel, after j's ignition test failed: switches,
// insulation, sparking conductors, semiconductors and liquids, the electrode output,
// neon ionisation and the switch ending. May change this particle's element.
void spark_conduction(StepContext& c, int j, int dx, int dy);
