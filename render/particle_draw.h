// The drawing of every particle, the last step of its update: the heat mode's
// temperature colours, the stick figure, the element table of drawings and the blob
// mode's halo.
#pragma once

#include <cstdint>

// Draws finished particle `index` at its pixel (nx, ny) into fb (626 pixels per row)
// for the current display mode; the painter the frame step hands to the pass.
void paint_particle(uint32_t* fb, int index, int nx, int ny);

// The colours paint_particle draws each element in as its pixel alone in the current
// display mode, NOT_OWN_PIXEL where it draws more (ELEMENT_COUNT entries; null for a
// mode out of range): for the pass, which then writes those pixels itself.
const uint32_t* own_pixel_colours();

// finish_particle, then paint_particle when the particle stays and fb is not null: the
// particle's step 21 on its own. fb may be null: nothing is drawn, but the state the
// drawing keeps still changes (the ACID life clamp and stickman_present).
void draw_particle(uint32_t* fb, int index);
