// The toolbar below the world, drawn every pass before the keys and the mouse act:
// browse, reload, save (with the open save's name), the votes, the tags, compatibility
// mode, clear, login (with the user name and badge), the display mode and pause. The
// online buttons are grey while they cannot act. Clicks are app/toolbar_actions.cpp's.
#pragma once

#include <cstdint>

// Draws the toolbar into buf from paused, display_mode, compat_mode and the login and
// open-save state (online/online_state.h).
void draw_toolbar(uint32_t* buf);
