// The stick figure: its update inside the per-particle pass (heat, death, legs,
// walking, touching, using, jumping). Its drawing is in render/stickman_draw.h.
#pragma once

#include <cstdint>

#include "sim/step_context.h"

// The figure's record in `stickman`: the control word, the facing word, the held
// element and four leg points, each an (x, y) pair followed by its previous position.
constexpr int STICKMAN_CONTROL = 0;  // bits STICK_LEFT, STICK_RIGHT, STICK_UP, STICK_DOWN
constexpr int STICKMAN_FACING = 1;   // the control word when left or right was last released
constexpr int STICKMAN_HELD = 2;     // element id the figure carries, emits and bursts into
constexpr int STICKMAN_KNEE_A = 3;
constexpr int STICKMAN_FOOT_A = 7;
constexpr int STICKMAN_KNEE_B = 11;
constexpr int STICKMAN_FOOT_B = 15;

constexpr int STICK_LEFT = 1;
constexpr int STICK_RIGHT = 2;
constexpr int STICK_UP = 4;    // jump
constexpr int STICK_DOWN = 8;  // use

// A word of `stickman` (control or facing) as an integer; a value that is not a
// small non-negative number reads as 0.
int stickman_word(float v);

// The held element, stickman[2], as an element id; 0 (nothing) when it holds no
// valid element id.
int stickman_held_element();

// Step 18, run for a particle whose c.t is STKM. Uses the start pixel (c.x, c.y) and the
// advanced float position. A figure that bursts is removed with remove_current(c).
// Sets stickman_present. Probes outside the world read as empty.
void stickman_update(StepContext& c);
