// Placing: a stored area (a pasted clipboard or a loaded stamp) follows the mouse as a
// translucent picture, snapped to whole cells and kept inside the world, until a left
// release puts it into the world or a right release drops it. No SDL here: the caller
// passes the cursor in world pixels and the button masks of this pass and the last.
#pragma once

#include <cstdint>
#include <vector>

extern int placing;                         // 1 while an area follows the mouse
extern std::vector<uint8_t> load_bytes;     // the save being placed; load_size is its size()
extern std::vector<uint32_t> load_preview;  // its picture, load_w x load_h, row-major
extern int load_w, load_h;
extern int place_x, place_y;  // corner of the placement in world pixels, set each step

// Starts placing the save `bytes` (taken over). Whatever was being placed is dropped
// first. When the save cannot be drawn the bytes are released, nothing is placed and
// the result is 0; else 1.
int placing_start(std::vector<uint8_t> bytes);

// Releases the data and the picture; placing ends without touching the world.
void placing_drop();

// The corner of a load_w x load_h placement for the cursor (mx, my): centred on the
// cursor as nearly as whole cells allow, inside the world. Sets place_x, place_y.
void placing_position(int mx, int my);

// One pass while placing: the position, then a left release pastes the area there and
// a right release drops it (masks: 1 left, 4 right; exactly these buttons).
void placing_step(int mx, int my, int buttons_now, int buttons_before);

// The picture at alpha 128 and a dashed frame around it, while placing.
void draw_placing_overlay(uint32_t* buf);
