// The open-cell tables of the per-particle pass (see open_cells.h).
#include "sim/open_cells.h"

#include <cstring>

uint8_t cell_open_near[CELLS_Y][CELLS_X];
uint8_t cell_open_run[CELLS_Y][CELLS_X];
bool open_cells_valid = false;
bool no_spark_charge = false;
bool conductor_walls_idle = false;

void compute_open_cells() {
    static_assert(CELLS_X < 256, "a run fits in a byte");
    // Per row: the run lengths from the right, and whether the cell and both neighbours
    // in the row are open.
    static uint8_t row_open3[CELLS_Y][CELLS_X];
    for (int cy = 0; cy < CELLS_Y; ++cy) {
        const uint8_t* walls = wall_map[cy];
        int run = 0;
        for (int cx = CELLS_X - 1; cx >= 0; --cx) {
            run = walls[cx] == WALL_NONE ? run + 1 : 0;
            cell_open_run[cy][cx] = static_cast<uint8_t>(run);
        }
        row_open3[cy][0] = row_open3[cy][CELLS_X - 1] = 0;
        for (int cx = 1; cx < CELLS_X - 1; ++cx) row_open3[cy][cx] = cell_open_run[cy][cx - 1] >= 3;
    }
    for (int cx = 0; cx < CELLS_X; ++cx) cell_open_near[0][cx] = cell_open_near[CELLS_Y - 1][cx] = 0;
    for (int cy = 1; cy < CELLS_Y - 1; ++cy)
        for (int cx = 0; cx < CELLS_X; ++cx)
            cell_open_near[cy][cx] = row_open3[cy - 1][cx] & row_open3[cy][cx] & row_open3[cy + 1][cx];
    no_spark_charge = std::memchr(wall_charge, WALL_SPARK_CHARGE, sizeof wall_charge) == nullptr;
    conductor_walls_idle = no_spark_charge && std::memchr(wall_map, WALL_DETECTOR, sizeof wall_map) == nullptr;
    open_cells_valid = true;
}
