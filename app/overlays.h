// The overlays the mouse modes draw over the finished frame.
#pragma once

#include <cstdint>

// Loop step: the area being placed or the selection's frame; the brush outline of the
// current tool under the cursor (unless the zoom square is being chosen or a stamp or
// selection has the mouse), which also publishes the cursor to the simulation as
// mouse_x, mouse_y; then the zoom window when shown. A selection in progress holds the
// tooltip (drawn with the HUD) at its instructions.
void draw_mouse_overlays(uint32_t* buf);
