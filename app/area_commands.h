// The main loop's commands for areas: the keys that start a selection, paste the
// clipboard and load stamps, the mouse while a stamp or clipboard is being placed or an
// area selected (these take the mouse before anything else), and their overlays.
//   Ctrl+C  select an area to copy       Ctrl+X  select an area to cut
//   Ctrl+V  paste the clipboard          s       select an area to store as a stamp
//   l       place the most recent stamp  k       choose a stamp to place in the browser
#pragma once

#include <cstdint>

// Loop step (key commands): acts on last_key and key_mods. The stamp browser (k) runs
// its own loop over buf. Returns 1 when the key was one of the above.
int area_key_commands(uint32_t* buf);

// Loop step (mouse action): while placing or selecting, one step of that mode with the
// cursor (mx, my) in world pixels and the button masks of this and the last pass.
// Returns 1 when a mode took the mouse (nothing else may use it this pass).
int area_mouse_action(int mx, int my, int buttons_now, int buttons_before);

// Loop step (overlays, first): the placed area's picture and frame, or the selection's
// frame.
void draw_area_overlays(uint32_t* buf);

// Places stamp `index` of the library (whatever was being placed is dropped first);
// nothing is placed when the stamp cannot be read or drawn.
void place_stamp(int index);
