// The sign editor: a modal box over the darkened screen to write, justify or delete the
// sign under a world point, or to write a new one there.
#pragma once

#include <cstdint>

// Opens the editor for the first shown sign whose label box contains (px, py), edges
// included, or else for a new sign anchored there in the first free slot (nothing
// happens when all slots are in use). Runs its own loop over the event pump until the
// text is confirmed (the sign glyph, OK or Enter), the sign deleted, Escape pressed with
// the text box unfocused (no change), or a window-close request (which keeps the text
// typed so far). A confirmed empty text frees the slot. Returns with no button held.
void sign_editor(uint32_t* buf, int px, int py);
