// Area selection: after Ctrl+C, Ctrl+X or S the user drags out a rectangle of whole
// cells, which is copied, cut or stored as a stamp when the button is released. No SDL
// here: the caller passes the cursor in world pixels and this pass's button mask.
#pragma once

#include <cstdint>

enum SelectionState : int {
    SELECTION_NONE = 0,
    SELECTION_WAITING = 1,   // waiting for the press that starts the drag
    SELECTION_DRAGGING = 2,  // the left button is held; the release acts
};

enum SelectionPurpose : int {
    SELECT_STAMP = 0,
    SELECT_COPY = 1,
    SELECT_CUT = 2,
};

// The selected rectangle in cells: start column and row, width and height (>= 1). It
// never leaves the world.
struct CellRect {
    int x0 = 0, y0 = 0;
    int w = 1, h = 1;
};

extern int selection_state;    // SelectionState
extern int selection_purpose;  // SelectionPurpose
extern CellRect selection_rect;

// Ctrl+C (SELECT_COPY) and Ctrl+X (SELECT_CUT): a selection waits for its press. Nothing
// happens while an area is being placed.
void selection_start(int purpose);

// S: a selection waits, its purpose left as it is (a stamp unless a copy or cut
// selection is already waiting). Nothing happens while an area is being placed.
void selection_start_keep_purpose();

// One pass of the selection with the cursor (mx, my) and the buttons now (1 left,
// 4 right): waiting follows the cursor cell and starts dragging on a left press or
// cancels on a right press; dragging stretches the rectangle and acts on the release.
void selection_step(int mx, int my, int buttons_now);

// The dashed frame of the selected rectangle while a selection is waiting or dragging.
void draw_selection_overlay(uint32_t* buf);

// Walls and particles of the pixel rectangle removed (fans, air and signs are kept).
void clear_area(int x, int y, int w, int h);

// No selection, purpose stamp (for tests and a fresh start).
void selection_reset();
