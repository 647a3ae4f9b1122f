// The click actions of the toolbar below the world (its drawing is the HUD's).
#pragma once

#include <cstdint>

// A button held over toolbar column x (framebuffer pixels) with no stroke in progress:
// runs every button whose columns hold x (where two buttons share a column, both, left
// to right); some act only on a fresh press (no button down in the previous pass).
void toolbar_click(uint32_t* buf, int x, int buttons, bool fresh_press);
