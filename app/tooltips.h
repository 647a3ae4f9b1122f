// The tooltip line above the toolbar (framebuffer (16, 360)): the cursor resting on a
// toolbar button fades in what the button does; elsewhere the line fades out. While an
// area is being selected the line holds the selection's instructions at full strength.
#pragma once

#include <cstdint>

// Tooltip ids and what they say.
enum TooltipId : int {
    TIP_ADD_TAG = 256,    // tags of someone else's save: add one
    TIP_EDIT_TAGS = 257,  // tags of one's own save: add and remove
    TIP_SAVE_SAME_NAME = 258,
    TIP_SAVE_NEW_NAME = 259,
    TIP_LOG_IN = 260,
    TIP_LOG_IN_AGAIN = 261,
    TIP_BROWSE = 262,
    TIP_PAUSE = 263,
    TIP_RESUME = 264,
    TIP_RELOAD = 265,
    TIP_CLEAR = 266,
    TIP_DISPLAY_MODE = 267,
    TIP_ADMIN = 268,
    TIP_SELECTION = 269,  // how to drag out an area
    TIP_COMPAT = 270,
    TIP_MODERATOR = 271,
    TIP_VOTE = 272,
    TIP_VOTED_UP = 273,
    TIP_VOTED_DOWN = 274,
    TIP_OWN_SAVE_VOTE = 275,  // one cannot vote on one's own save
    TIP_FIRST = TIP_ADD_TAG,
    TIP_LAST = TIP_OWN_SAVE_VOTE,
};

// The CP1251 text of a tooltip and its colour; null for an unknown id.
const char* tooltip_text(int id, int* r, int* g, int* b);

// The toolbar button under the window point (mx, my) (the cursor as mapped through
// the zoom window), or 0 when there is none or it has no tooltip now. Column ranges
// are framebuffer columns times screen_scale, inclusive.
int tooltip_under(int mx, int my);

// Loop step: over a button with a tooltip, that tooltip becomes ui's and its timer
// rises by 1 up to TOOLTIP_TIMER_FULL; anywhere else the timer falls by 1 down to 0.
void choose_tooltip(int mx, int my);

// Overlay step: while a selection waits or drags, the selection's instructions at
// full strength.
void hold_selection_tooltip();

// Overlay step: while ui's tooltip timer is above 0, its text at (16, 360) with alpha
// timer x 5.
void draw_tooltip(uint32_t* buf);
