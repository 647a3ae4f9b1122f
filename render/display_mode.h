// The display modes on screen: their names, and the switch between them with the short
// message that names the chosen mode (the mode numbers are in sim/world.h).
#pragma once

#include "sim/world.h"  // DisplayMode

// The fire, blob and fancy modes draw the glowing forms and run the glow pass.
constexpr bool is_glowing_mode(int mode) {
    return mode == MODE_FIRE || mode == MODE_BLOB || mode == MODE_FANCY;
}

constexpr int MODE_MESSAGE_SIZE = 64;
constexpr int MODE_MESSAGE_FRAMES = 51;

extern char mode_message[MODE_MESSAGE_SIZE];  // CP1251 name of the last mode chosen; "[?]" at first
extern int mode_message_timer;                // frames left to show it; the HUD counts it down

// The CP1251 name of a mode; any value outside 1..6 is named as the velocity mode.
const char* display_mode_name(int mode);

// Switches display_mode, posts the mode's name for 51 frames and clears what the mode
// starts from: the persistent image for mode 2, the glow field for 3, 4 and 6. A value
// outside 0..6 selects the velocity mode 0.
void set_display_mode(int mode);
