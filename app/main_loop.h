// The main loop: one pass per displayed frame, with no frame-rate limit, until a quit
// request or a confirmed quit.
#pragma once

#include <cstdint>

#include "sim/world.h"

// The one drawing target: 626 x 424 pixels 0x00RRGGBB, row stride 626. The world is in
// the top-left 612 x 384, the menu strip right of it, the toolbar in rows 384..423.
extern uint32_t framebuffer[SCREEN_W * SCREEN_H];

// One pass: input, the simulation and world drawing, the interface, the mouse action,
// presenting. Returns false when the program is to end (the window was closed, the
// user confirmed quitting, or an update started the new program), true to go on.
bool main_loop_pass();

// Runs passes until one returns false.
void main_loop();
