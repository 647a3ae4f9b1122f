// The air field on the cell grid: pressure and velocity per cell, blurred by a 3 x 3
// kernel and carried along itself; walls block it, fans push it.
#pragma once

extern float air_kernel[3][3];  // blur weights, [dy + 1][dx + 1]

// True when the wall of cell (x, y) stops air: WALL_SOLID, WALL_CONDUCTIVE, or an
// uncharged WALL_ELECTRONIC.
bool blocks_air(int x, int y);

void air_init_kernel();      // once at start-up
void air_damp_edges();       // every frame, also while paused
void air_clear_at_walls();   // every frame after air_damp_edges, also while paused
void air_step();             // every unpaused frame
