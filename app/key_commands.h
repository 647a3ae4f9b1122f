// The keyboard commands of a main-loop pass, read from the key the event pump saw last
// (one command per press), and the wheel.
#pragma once

#include <cstdint>

// Loop step: q or Escape asks "Вы точно хотите выйти?"; returns 1 when the user confirms
// (the loop ends at once), else 0.
int quit_confirmed(uint32_t* buf);

// Loop step: the remaining key commands (display modes, pause, HUD, frame dump, undo,
// and the area and stamp keys of app/area_commands.h, whose stamp browser draws into
// buf), then the wheel steps (brush radius, or the zoom size while the zoom key is held).
void key_commands(uint32_t* buf);
