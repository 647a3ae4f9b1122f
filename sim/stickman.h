// The stick figure: its update inside the per-particle pass (heat, death, legs,
// walking, touching, using, jumping) and its drawing (label, head, legs).
#pragma once

#include <cstdint>

#include "sim/step_context.h"

// Step 18, run for a particle whose c.t is STKM. Uses the start pixel (c.x, c.y) and the
// advanced float position. A figure that bursts is removed with remove_current(c).
// Sets stickman_present.
void stickman_update(StepContext& c);

// Draws the figure of STKM particle `index` at its drawing pixel (nx, ny): the health
// label near the cursor, the head outline in head_colour and the legs in leg_colour
// (0xRRGGBB; the particle drawing picks them for the display mode). Clipped to the
// framebuffer whatever the leg points hold.
void draw_stickman(uint32_t* fb, int index, int nx, int ny, uint32_t head_colour, uint32_t leg_colour);
