// Geometry shared by the brushes and their previews: cell coordinates of world pixels,
// the tool classes a brush distinguishes, and the line walk (sim/line_walk.h) that
// paint_line and preview_line step through. Private to edit/.
#pragma once

#include "sim/elements.h"
#include "sim/line_walk.h"
#include "sim/world.h"

// Cell coordinate of a pixel coordinate. Rounds down, so a point left of or above the
// world never lands in cell 0.
constexpr int cell_coord(int v) { return v >= 0 ? v / CELL_SIZE : -((-v + CELL_SIZE - 1) / CELL_SIZE); }

// Tools painted as a square of whole cells, with the wall code each writes.
constexpr bool is_wall_square_tool(int c) {
    return (c >= TOOL_WALL_CONDUCTIVE && c <= TOOL_WALL_DETECTOR) ||
           (c >= TOOL_FAN && c <= TOOL_WALL_EHOLE) || c == TOOL_WALL_GAS || c == TOOL_FILL_MARK;
}
constexpr int wall_code_of_tool(int c) {
    return c == TOOL_FILL_MARK ? WALL_FILL_MARK : wall_tool(c).wall_code;
}

constexpr bool is_pseudo_tool(int c) { return c >= TOOL_AIR && c <= TOOL_VAC; }

