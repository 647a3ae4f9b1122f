// The scan-line flood fill: paints a connected region of matching pixels one horizontal
// run at a time, then the matching pixels of the rows above and below, depth first.
//
// The fill is defined recursively (a call per matching pixel of the neighbouring rows),
// which on a large region nests many thousands of calls deep. Here the recursion is an
// explicit stack of run frames: the top frame resumes its scan of the next row exactly
// where the nested call would have returned, so the pixels are painted in the same
// order and the fill still stops at the first failed creation.
//
// Stack bound: a frame is pushed only for a run that is painted right away, and every
// painted pixel is marked as visited and never matches again; so the runs of the frames
// on the stack are disjoint, each at least one pixel, and the stack never holds more
// frames than the world has pixels. The visited marks change nothing for tools whose
// paint already makes a pixel stop matching (elements on empty pixels, the eraser,
// walls); for tools whose paint leaves the pixel as it was (a second stick figure, the
// air and heat tools, a streamline marker) they keep the fill from running forever.
#include <cstdint>
#include <cstring>

#include "edit/brush.h"
#include "edit/brush_shapes.h"

namespace {

constexpr int RUN_LEFT_LIMIT = 4;      // a run extends left only while x1 >= this
constexpr int RUN_RIGHT_LIMIT = 608;   // and right only while x2 < this
constexpr int ROW_TOP_MARGIN = 4;      // rows above y - dy are filled only if y >= dy + this
constexpr int ROW_BOTTOM_LIMIT = 380;  // rows below only if y < this - dy
constexpr int TYPE_OF_WALL_MARK = 0xFF;

enum Phase : uint8_t { SCAN_UP, SCAN_DOWN };

// One painted run, and where its scan of the next row stands.
struct FillFrame {
    int16_t y;
    int16_t x1;
    int16_t x2;
    int16_t px;   // next pixel of the neighbouring row to look at
    Phase phase;  // scanning the row above, then the row below
};

constexpr int MAX_FRAMES = MAX_PARTICLES;  // one per pixel at most (see above)
FillFrame frames[MAX_FRAMES];
int depth = 0;

constexpr int VISITED_WORDS = (SIM_W + 63) / 64;
uint64_t visited[SIM_H][VISITED_WORDS];

bool is_visited(int x, int y) { return (visited[y][x >> 6] >> (x & 63)) & 1u; }
void mark_visited(int x, int y) { visited[y][x >> 6] |= uint64_t{1} << (x & 63); }

struct Fill {
    int c;   // tool painted
    int cm;  // type byte to replace
    int bm;  // wall code to replace
    int dy;  // row step: 1 pixel for elements, a cell for other tools

    bool matches(int x, int y) const {
        return in_world(x, y) && !is_visited(x, y) && pmap_type(particle_map[y][x]) == cm &&
               wall_map[y / CELL_SIZE][x / CELL_SIZE] == bm;
    }

    // Paints the run through the matching pixel (x, y) and pushes its frame. False when a
    // creation failed.
    bool paint_run(int x, int y) const {
        int x1 = x;
        while (x1 >= RUN_LEFT_LIMIT && matches(x1 - 1, y)) --x1;
        int x2 = x;
        while (x2 < RUN_RIGHT_LIMIT && matches(x2 + 1, y)) ++x2;
        for (int px = x1; px <= x2; ++px) {
            mark_visited(px, y);
            if (!paint_brush(px, y, 0, c)) return false;
        }
        if (depth == MAX_FRAMES) return false;  // cannot happen: runs on the stack are disjoint
        frames[depth++] = {static_cast<int16_t>(y), static_cast<int16_t>(x1), static_cast<int16_t>(x2),
                           static_cast<int16_t>(x1), SCAN_UP};
        return true;
    }

    // Continues the top frame's scan of row ny from its px: paints the first matching
    // pixel's run (a new top frame) and returns, or reaches the end of the run.
    // -1: a creation failed; 1: descended into a new run; 0: the row is done.
    int scan_row(FillFrame& f, int ny) const {
        while (f.px <= f.x2) {
            const int px = f.px++;
            if (matches(px, ny)) return paint_run(px, ny) ? 1 : -1;
        }
        return 0;
    }
};

}  // namespace

int flood_fill_particles(int x, int y, int c, int cm, int bm) {
    const bool inside = in_world(x, y);
    if (cm == -1) {
        if (c == NONE) {
            cm = inside ? pmap_type(particle_map[y][x]) : 0;
            if (cm == 0) return 0;
        } else {
            cm = 0;
        }
    }
    if (bm == -1) {
        // Only the remove-walls tool replaces the wall under the seed; the element whose
        // id is that tool's id less 100 (BRMT) fills empty space like any other.
        if (c == TOOL_REMOVE_WALLS) {
            bm = inside ? wall_map[y / CELL_SIZE][x / CELL_SIZE] : 0;
            if (bm == 0) return 0;
            if (bm == WALL_SOLID) cm = TYPE_OF_WALL_MARK;  // solid cells hold the wall mark
        } else {
            bm = 0;
        }
    }
    const Fill fill{c, cm, bm, c < ELEMENT_COUNT ? 1 : CELL_SIZE};

    std::memset(visited, 0, sizeof visited);
    depth = 0;
    if (!fill.matches(x, y)) return 1;
    if (!fill.paint_run(x, y)) return 0;

    while (depth > 0) {
        FillFrame& f = frames[depth - 1];
        if (f.phase == SCAN_UP) {
            if (f.y >= fill.dy + ROW_TOP_MARGIN) {
                const int r = fill.scan_row(f, f.y - fill.dy);
                if (r < 0) return 0;
                if (r > 0) continue;
            }
            f.phase = SCAN_DOWN;
            f.px = f.x1;
        }
        if (f.y < ROW_BOTTOM_LIMIT - fill.dy) {
            const int r = fill.scan_row(f, f.y + fill.dy);
            if (r < 0) return 0;
            if (r > 0) continue;
        }
        --depth;
    }
    return 1;
}
