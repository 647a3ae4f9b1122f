// Tables of the cells without walls, made from wall_map at the start of every
// per-particle pass (walls change only between passes: the editors, loading, undo), so
// that the movement rule and the neighbourhood scans can skip most wall look-ups.
#pragma once

#include <cstdint>

#include "sim/world.h"

// 1 when the cell and its eight neighbours all lie in the grid and have no wall
// (WALL_NONE): then every pixel within 4 of a pixel of the cell is in the world and in
// an open cell.
extern uint8_t cell_open_near[CELLS_Y][CELLS_X];
// The number of cells without a wall from the cell to the right along its cell row, the
// cell included (0 when it has a wall).
extern uint8_t cell_open_run[CELLS_Y][CELLS_X];

// The wall charge that sparks a conductor touching the cell. During a pass charges only
// rise to full (charge_walls); they fall between passes (the wall drawing).
constexpr uint8_t WALL_SPARK_CHARGE = 12;
// No cell had WALL_SPARK_CHARGE when the pass began, so none has it during the pass.
extern bool no_spark_charge;
// During a pass that began with no_spark_charge and without a WALL_DETECTOR cell (walls
// do not change in a pass): then conductors_and_walls acts for a SPRK only. False
// outside a pass.
extern bool conductor_walls_idle;

// True while the tables are those of the current walls: from compute_open_cells at the
// start of a pass to close_open_cells at its end. Outside a pass (tests, tools) nothing
// reads them.
extern bool open_cells_valid;

// Fills both tables from wall_map, no_spark_charge from wall_charge and
// conductor_walls_idle from both, and marks them valid; close_open_cells marks them stale again.
void compute_open_cells();
inline void close_open_cells() {
    open_cells_valid = false;
    conductor_walls_idle = false;
}

// True when the cells of world row y (inside the world) under columns lo..hi (inside
// the world, lo <= hi) all have no wall.
inline bool row_open(int y, int lo, int hi) {
    const unsigned first = static_cast<unsigned>(lo) / CELL_SIZE, last = static_cast<unsigned>(hi) / CELL_SIZE;
    return cell_open_run[static_cast<unsigned>(y) / CELL_SIZE][first] > last - first;
}
