// The stick figure's drawing: the health label, the head outline and the legs.
#pragma once

#include <cstdint>

// Draws the figure of STKM particle `index` at its drawing pixel (nx, ny): the health
// label near the cursor, the head outline in head_colour and the legs in leg_colour
// (0xRRGGBB; the particle drawing picks them for the display mode). Clipped to the
// framebuffer whatever the leg points hold.
void draw_stickman(uint32_t* fb, int index, int nx, int ny, uint32_t head_colour, uint32_t leg_colour);
