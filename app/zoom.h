// The zoom window: while the zoom key is held a square of the world around the cursor
// is shown magnified in a window on the far side of the world; a click fixes it, and
// the cursor over a shown window acts on the world point it magnifies.
#pragma once

#include <cstdint>

// Loop step: ui.cursor_x/y = the window point ui.window_x/y, or, over a shown zoom
// window, the window point of the world pixel it magnifies.
void map_cursor_through_zoom();

// Before the mouse action: releasing the zoom key while choosing turns the zoom off;
// pressing it (without Ctrl, which makes it undo) while fixed returns to choosing.
void zoom_transitions();

// While the key is held and the zoom is not fixed: the square follows the cursor and a
// click (a button released this pass) fixes it. Returns 1 when it took the mouse.
int choose_zoom();

// The wheel while the zoom key is held: zoom_size moves by steps within 2..32 and the
// factor follows (256 / size).
void change_zoom_size(int steps);

// Overlay: the framed window with the magnified square on a black grid, and the
// square's outline in the world.
void draw_zoom_window(uint32_t* buf);
