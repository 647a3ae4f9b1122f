// The per-particle pass: updates every particle in slot order, once per frame (paused
// or not; while paused particles are only finished and drawn).
#pragma once

#include <cstdint>

struct Particle;

// Draws a finished particle into the framebuffer at its pixel (nx, ny). The pass calls
// it last for every particle it keeps; the world's drawing passes its own.
using ParticlePainter = void (*)(uint32_t* fb, int index, int nx, int ny);

// Visits slots first, first + step, ... below MAX_PARTICLES + first (never past the end
// of the array) and runs the update pipeline and the drawing for every live one. The
// frame step calls it with (fb, 0, 1). fb is the 626 x 424 framebuffer; with a null fb
// or painter nothing is drawn, but every particle is still finished.
void step_particles(uint32_t* fb, int first, int step, ParticlePainter paint);

// step_particles(fb, 0, 1, paint) right after rebuild_particle_map, as the frame step
// runs it: the same visits in the same order, but it reads only the slots whose live
// bit is set (live_slots.h) and skips the others 64 at a time.
void step_live_particles(uint32_t* fb, ParticlePainter paint);

// The colour of each element that `paint` draws as one pixel of that colour alone in the
// current display mode, NOT_OWN_PIXEL for the others (ELEMENT_COUNT entries): the pass
// writes those pixels itself instead of calling the painter, with the same outcome.
constexpr uint32_t NOT_OWN_PIXEL = 0xFFFFFFFF;  // colours are 0xRRGGBB
void step_live_particles(uint32_t* fb, ParticlePainter paint, const uint32_t* own_pixels);

// Outside the compatibility mode the pass runs a particle through a path made for its
// element (all but SPRK, STKM and NEUT), which does exactly what the general sequence
// of steps does. On by default; tests switch it off to compare the two.
extern bool known_element_paths;

// The last step of every particle's update, before it is drawn: removes particle
// `index` when its pixel lies outside x 4..607, y 4..379 (also while paused); outside
// the heat display mode marks a stick figure present and clamps an ACID's life.
// Returns true, with the pixel in (nx, ny), when the particle is to be drawn: still
// there and a valid element. A particle whose type is 0 is left alone.
bool finish_particle(int index, int& nx, int& ny);

// The life clamp ACID gets before it is drawn: above 255 becomes 255, below 47
// becomes 48.
void clamp_acid_life(Particle& p);
