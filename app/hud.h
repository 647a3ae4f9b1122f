// The HUD over the finished frame: the tooltip line, the name of a newly chosen display
// mode, the start-up help text, the update button, and (while show_hud) the version/FPS
// line and the cursor info line, which names what lies under the cursor. No SDL here:
// the clock and the cursor come from the caller.
#pragma once

#include <cstdint>

#include "gfx/cp1251.h"

// The update button's label.
inline constexpr const char* NEW_VERSION_LABEL = "Новая версия - кликни сюда!"_cp1251;

// Start-up: ui's update label width = the width of NEW_VERSION_LABEL.
void measure_new_version_label();

// Loop step: while the window point (mx, my) (the cursor as mapped through the zoom
// window) lies strictly inside the world, ui's cursor info line names the world pixel
// under it: the element, the cell's air pressure and the particle's temperature, or
// "Пусто" and the pressure. Elsewhere the line keeps its last text.
void update_cursor_info(int mx, int my);

// A millisecond clock (ticks_ms in the program, a scripted one in tests).
using MsClock = uint32_t (*)();

// Frame rate, once per pass while show_hud: a pass 16 ms or more after the last counted
// one counts (the clock is read again for the new counting tick); once a second has
// passed since the last line, ui's version/FPS line shows the count and it restarts.
void count_frame(MsClock clock);

// Loop step (overlays, after the mouse's): tooltip, display-mode name (its timer falls
// by 1), help text (its timer falls by 1), the update button while a new version is
// offered, and while show_hud the frame count and the cursor info and version boxes.
void draw_hud_overlays(uint32_t* buf, MsClock clock);
