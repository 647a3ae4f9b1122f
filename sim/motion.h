// Turning velocity into motion: the advance of the float position (looking ahead in
// 2-pixel samples) and the pixel move with its fallback tries, which depend on the
// element's movement class (bounce, slide, liquid spread).
#pragma once

#include "sim/step_context.h"

// Moves the float position along the velocity. A step of 2 pixels or more is sampled
// every 2 pixels; the position stops at the first sample that is outside the world,
// occupied in the particle map, or in a wall cell other than a streamline marker. Sets
// c.ax, c.ay to the resulting position.
void advance_position(StepContext& c);

// Moves the particle into the pixel of its float position through attempt_move; when
// refused, tries the alternatives of its movement class and damps the velocity by the
// element's bounce. Removes a particle that would enter the 4-pixel border of the world
// (and a bouncing NEUT one time in ten). Keeps FLAG_BLOCKED up to date. The step ends
// when c.removed is set or the particle's type became 0 (VOID took it).
void pixel_move(StepContext& c);
