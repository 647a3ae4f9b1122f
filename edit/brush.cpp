// Brushes, lines and boxes: the round brush for elements, the eraser and the air/heat
// pseudo-tools; the square brush of whole cells for walls; the streamline marker;
// straight lines and filled rectangles made of brush applications.
#include "edit/brush.h"

#include <algorithm>

#include "edit/brush_shapes.h"
#include "sim/particles.h"

namespace {

// Calls visit (x + dx, y + dy) for every point of the disc of radius r, row by row from
// dy = -r, each row left to right.
template <typename Visit>
void for_each_disc_point(int x, int y, int r, Visit&& visit) {
    const int rr = r * r;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= rr) visit(x + dx, y + dy);
}

// A streamline marker goes on the cell of (x, y) unless one is already within a cell.
void place_stream_marker(int x, int y) {
    const int cx = cell_coord(x);
    const int cy = cell_coord(y);
    for (int ny = cy - 1; ny <= cy + 1; ++ny)
        for (int nx = cx - 1; nx <= cx + 1; ++nx)
            if (in_grid(nx, ny) && wall_map[ny][nx] == WALL_STREAM) return;
    if (in_grid(cx, cy)) wall_map[cy][cx] = WALL_STREAM;
}

// The square of (r / 4 + 1) x (r / 4 + 1) cells around the cell of (x, y). Particles in
// those cells are left alone; a fresh fan blows nothing until it is aimed.
void paint_wall_square(int x, int y, int r, int c) {
    const int n = r / CELL_SIZE;
    const int cx0 = cell_coord(x) - r / 8;
    const int cy0 = cell_coord(y) - r / 8;
    const auto code = static_cast<uint8_t>(wall_code_of_tool(c));
    for (int cy = cy0; cy <= cy0 + n; ++cy) {
        for (int cx = cx0; cx <= cx0 + n; ++cx) {
            if (!in_grid(cx, cy)) continue;
            if (c == TOOL_FAN) {
                fan_vx[cy][cx] = 0.0f;
                fan_vy[cy][cx] = 0.0f;
            }
            wall_map[cy][cx] = code;
        }
    }
}

// Tools whose lines get the extra brush application that makes them 4-connected.
constexpr bool line_needs_4_connection(int c) {
    return (c >= TOOL_WALL_CONDUCTIVE && c <= TOOL_STREAM) || (c >= TOOL_FAN && c <= TOOL_WALL_ABSORB) ||
           (c >= TOOL_WALL_SOLID && c <= TOOL_WALL_EHOLE) || c == TOOL_WALL_GAS;
}

}  // namespace

int paint_brush(int x, int y, int r, int c) {
    if (c == TOOL_STREAM) {
        place_stream_marker(x, y);
        return 1;
    }
    if (is_wall_square_tool(c)) {
        paint_wall_square(x, y, r, c);
        return 1;
    }
    if (c == NONE) {
        for_each_disc_point(x, y, r, [](int px, int py) { erase_pixel(px, py); });
        return 1;
    }
    if (is_pseudo_tool(c)) {
        for_each_disc_point(x, y, r, [c](int px, int py) { create_particle(-1, px, py, c); });
        return 1;
    }
    // An element: every point is tried even after a failure.
    int ok = 1;
    for_each_disc_point(x, y, r, [c, &ok](int px, int py) {
        if (create_particle(-1, px, py, c) == -1) ok = 0;
    });
    return ok;
}

void erase_pixel(int x, int y) {
    if (!in_world(x, y)) return;
    const uint32_t v = particle_map[y][x];
    if (!pmap_is_particle(v)) return;
    remove_particle(pmap_index(v));
    particle_map[y][x] = 0;
}

void paint_line(int x1, int y1, int x2, int y2, int r, int c) {
    const bool connect = r == 0 || line_needs_4_connection(c);
    walk_line(
        x1, y1, x2, y2, [r, c](int x, int y) { paint_brush(x, y, r, c); },
        [r, c, connect](int x, int y) {
            if (connect) paint_brush(x, y, r, c);
        });
}

void paint_box(int x1, int y1, int x2, int y2, int c) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) paint_brush(x, y, 1, c);
}
