// Turning velocity into motion: the advance of the float position (looking ahead in
// 2-pixel samples) and the pixel move with its fallback tries, which depend on the
// element's movement class (bounce, slide, liquid spread).
#pragma once

#include <algorithm>
#include <cmath>

#include "sim/step_context.h"

// The distance between the samples of the advance.
constexpr float SAMPLE_DISTANCE = 2.0f;

// advance_position for a step of SAMPLE_DISTANCE or more, out of line.
void advance_position_sampled(StepContext& c);

// Moves the float position along the velocity. A step of 2 pixels or more is sampled
// every 2 pixels; the position stops at the first sample that is outside the world,
// occupied in the particle map, or in a wall cell other than a streamline marker. Sets
// c.ax, c.ay to the resulting position. Inline for the common short step.
inline void advance_position(StepContext& c) {
    Particle& p = step_particle(c);
    if (std::max(std::fabs(p.vx), std::fabs(p.vy)) >= SAMPLE_DISTANCE) {
        advance_position_sampled(c);
        return;
    }
    p.x += p.vx;
    p.y += p.vy;
    c.ax = p.x;
    c.ay = p.y;
}

// Moves the particle into the pixel of its float position through attempt_move; when
// refused, tries the alternatives of its movement class and damps the velocity by the
// element's bounce. Removes a particle that would enter the 4-pixel border of the world
// (and a bouncing NEUT one time in ten). Keeps FLAG_BLOCKED up to date. The step ends
// when c.removed is set or the particle's type became 0 (VOID took it).
void pixel_move(StepContext& c);
