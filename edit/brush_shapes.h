// Geometry shared by the brushes and their previews: cell coordinates of world pixels,
// the tool classes a brush distinguishes, and the line walk that paint_line and
// preview_line step through. Private to edit/.
#pragma once

#include <cstdlib>
#include <utility>

#include "sim/elements.h"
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

// Walks the pixels of a line from (x1, y1) to (x2, y2) along its major axis with a float
// error term: `step` (x, y) once per column (or row, when steep), and `extra` (x, y) at
// the new minor coordinate right after each minor step, which callers use to make the
// line 4-connected.
template <typename Step, typename Extra>
void walk_line(int x1, int y1, int x2, int y2, Step&& step, Extra&& extra) {
    const bool steep = std::abs(x2 - x1) < std::abs(y2 - y1);
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const float slope = x1 == x2 ? 0.0f : static_cast<float>(std::abs(y2 - y1)) / static_cast<float>(x2 - x1);
    const int minor_step = y1 < y2 ? 1 : -1;
    float e = 0.0f;
    int yy = y1;
    for (int x = x1; x <= x2; ++x) {
        if (steep)
            step(yy, x);
        else
            step(x, yy);
        e += slope;
        if (e >= 0.5f) {
            yy += minor_step;
            if (steep)
                extra(yy, x);
            else
                extra(x, yy);
            e -= 1.0f;
        }
    }
}
