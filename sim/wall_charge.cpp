// Charging of conductive wall networks: a scan-line flood fill over the cells that can
// take charge, with the crossing-wire rules that let a one-cell wire cross another
// without joining it.
//
// The fill is written as the recursive scan-line fill it is (charge the run, then look
// up, then down), but its frames live on a fixed array instead of the call stack; it
// visits cells in the order of the recursive version. The order does not change the
// result: a run always spans a whole segment of cells that could take charge when the
// fill began (a cell charged earlier in the same fill would have taken its neighbour
// into its own run), so the runs, and the crossing-wire rules that look at them, are
// the same whichever way the fill reaches them.
//
// Stack bound: a frame is pushed only after it has charged its run, and a charged cell
// (16) cannot be charged again in the same fill (a cell takes charge only below 8).
// So the runs of the frames on the stack are disjoint and non-empty, and the stack
// never holds more frames than the grid has cells.
#include <cstdint>

#include "sim/electricity.h"
#include "sim/world.h"

namespace {

constexpr uint8_t FULL_CHARGE = 16;  // what current sets a wall cell to
constexpr uint8_t TAKES_BELOW = 8;   // a cell takes new charge only below this

enum class Phase : uint8_t { look_up, scan_up, look_down, scan_down, done };

// One call of the recursive fill: the run [x1, x2] of row y it charged, where it is in
// its work, and the next column of the row above or below to try.
struct Frame {
    uint8_t y;
    uint8_t x1;
    uint8_t x2;
    uint8_t next_x;  // up to x2 + 1 = 153, fits
    Phase phase;
};

static_assert(CELLS_X <= 255 && CELLS_Y <= 255, "frames keep cell coordinates in bytes");

constexpr int MAX_FRAMES = CELLS_X * CELLS_Y;
Frame frames[MAX_FRAMES];
int depth = 0;

inline bool conductive(int cx, int cy) { return is_conductive_wall(cx, cy); }

// Charges the run through (cx, cy) and pushes its frame; nothing when the cell cannot
// take charge (the recursive call that returns at once).
void enter(int cx, int cy) {
    if (!can_take_charge(cx, cy)) return;
    int x1 = cx, x2 = cx;
    while (x1 > 0 && can_take_charge(x1 - 1, cy)) --x1;
    while (x2 < CELLS_X - 1 && can_take_charge(x2 + 1, cy)) ++x2;
    for (int x = x1; x <= x2; ++x) wall_charge[cy][x] = FULL_CHARGE;
    if (depth >= MAX_FRAMES) return;  // cannot happen (see the bound above)
    frames[depth++] = Frame{static_cast<uint8_t>(cy), static_cast<uint8_t>(x1), static_cast<uint8_t>(x2),
                            static_cast<uint8_t>(x1), Phase::look_up};
}

// A single-cell run at column x meets a horizontal wire in row `near` (x - 1, x, x + 1
// all conductive) that the vertical wire continues beyond in row `far` (only x there).
bool crosses_wire(int x, int near, int far) {
    return conductive(x - 1, near) && conductive(x, near) && conductive(x + 1, near) &&
           !conductive(x - 1, far) && conductive(x, far) && !conductive(x + 1, far);
}

// Column x strictly inside the run [x1, x2] is where a one-cell vertical wire crosses
// it: alone in row `ahead` and alone in row `behind`. The run does not feed it.
bool vertical_crossing(int x, int x1, int x2, int ahead, int behind) {
    return x > x1 && x < x2 && !conductive(x - 1, ahead) && !conductive(x + 1, ahead) &&
           !conductive(x - 1, behind) && !conductive(x + 1, behind) && conductive(x, behind);
}

// Advances the top frame by one call or one finished phase.
void step_top() {
    Frame& f = frames[depth - 1];
    const int y = f.y;
    switch (f.phase) {
        case Phase::look_up:
            if (y >= 2 && f.x1 == f.x2 && crosses_wire(f.x1, y - 1, y - 2)) {
                f.phase = Phase::look_down;
                enter(f.x1, y - 2);
            } else {
                f.phase = y > 0 ? Phase::scan_up : Phase::look_down;
                f.next_x = f.x1;
            }
            return;
        case Phase::scan_up: {
            if (f.next_x > f.x2) {
                f.phase = Phase::look_down;
                return;
            }
            const int x = f.next_x++;
            if (can_take_charge(x, y - 1) && !vertical_crossing(x, f.x1, f.x2, y - 1, y + 1)) enter(x, y - 1);
            return;
        }
        case Phase::look_down:
            if (y < CELLS_Y - 2 && f.x1 == f.x2 && crosses_wire(f.x1, y + 1, y + 2)) {
                f.phase = Phase::done;
                enter(f.x1, y + 2);
            } else {
                f.phase = y < CELLS_Y - 1 ? Phase::scan_down : Phase::done;
                f.next_x = f.x1;
            }
            return;
        case Phase::scan_down: {
            if (f.next_x > f.x2) {
                f.phase = Phase::done;
                return;
            }
            const int x = f.next_x++;
            if (can_take_charge(x, y + 1) && !vertical_crossing(x, f.x1, f.x2, y + 1, y - 1)) enter(x, y + 1);
            return;
        }
        case Phase::done:
            --depth;
            return;
    }
}

}  // namespace

bool is_conductive_wall(int cx, int cy) {
    if (!in_grid(cx, cy)) return false;
    switch (wall_map[cy][cx]) {
        case WALL_LIQUID:
        case WALL_DETECTOR:
        case WALL_ELECTRONIC:
        case WALL_CONDUCTIVE:
        case WALL_CONDUCTOR:
        case WALL_EHOLE:
            return true;
        default:
            return false;
    }
}

bool can_take_charge(int cx, int cy) {
    return is_conductive_wall(cx, cy) && wall_charge[cy][cx] < TAKES_BELOW;
}

void charge_walls(int cx, int cy) {
    depth = 0;
    enter(cx, cy);
    while (depth > 0) step_top();
}
