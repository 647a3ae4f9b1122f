// The per-particle pass: updates and draws every particle in slot order, once per
// frame (paused or not; while paused particles are only drawn).
#pragma once

#include <cstdint>

// Visits slots first, first + step, ... below MAX_PARTICLES + first (never past the end
// of the array) and runs the update pipeline and the drawing for every live one. The
// frame step calls it with (fb, 0, 1). fb is the 626 x 424 framebuffer; it may be null
// for a run without drawing.
void step_particles(uint32_t* fb, int first, int step);

// step_particles(fb, 0, 1) right after rebuild_particle_map, as the frame step runs it:
// the same visits in the same order, but it reads only the slots whose live bit is set
// (live_slots.h) and skips the others 64 at a time.
void step_live_particles(uint32_t* fb);
