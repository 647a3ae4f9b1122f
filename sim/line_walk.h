// The pixel walk of a straight line, shared by the brushes' lines and previews (edit/)
// and the electrode arc, which lays its plasma the way a line of the brush would.
#pragma once

#include <cstdlib>
#include <utility>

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
