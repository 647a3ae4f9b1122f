// The element table of drawings: how each element looks in the plain display modes
// (0, 1, 2) and in the glowing ones (3, 4, 6), outside the heat mode.
#pragma once

#include <cstdint>

#include "sim/world.h"

// Draws particle `index` (a valid element, not in the heat mode) at its pixel (nx, ny)
// by the first row of the table that matches its element, life and the mode; an
// element that no row matches is one pixel of its table colour.
void draw_by_element(uint32_t* fb, int index, int nx, int ny, int mode);

// True when draw_by_element draws particles of element `type` (a valid element id) in
// display mode `mode` (not the heat mode) as nothing but one pixel of the element's
// table colour, whatever their life: no row of the table can match them.
bool drawn_as_own_pixel(int type, int mode);
