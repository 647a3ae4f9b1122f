// The clipboard: the save bytes of the last copied or cut area, kept for the whole run.
// Pasting places a fresh copy of them and never consumes the clipboard.
#pragma once

#include <cstdint>
#include <vector>

extern int clip_present;                // set by the first successful copy or cut
extern std::vector<uint8_t> clip_data;  // the area's save bytes; clip_size is its size()

// Copies the pixel rectangle (snapped to cells, inside the world) into the clipboard.
// Returns 0 and leaves the clipboard as it was when the area cannot be encoded.
int clipboard_copy(int x, int y, int w, int h);

// Copies, then clears the rectangle. The area is cleared only when it was copied.
int clipboard_cut(int x, int y, int w, int h);

// Starts placing a copy of the clipboard. 0 when it is empty or cannot be drawn.
int clipboard_paste();

// An empty clipboard (for tests).
void clipboard_reset();
