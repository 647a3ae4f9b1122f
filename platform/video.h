// The program's only contact with the screen and the input devices (SDL2): one window
// showing the framebuffer at scale 1 or 2, and the event pump that turns the event
// queue into a few global input values once per loop pass.
#pragma once

#include <csignal>
#include <cstdint>

#include "gfx/input.h"

extern int last_key;       // key symbol of the last key pressed during this pump; 0 if none
extern int last_unicode;   // the character typed by that key press, 0 if none
extern int wheel_steps;    // +1 per wheel-up, "+" or "]"; -1 per wheel-down, "-" or "["
extern int key_mods;       // modifier mask read after the queue is empty
extern int zoom_key_held;  // the zoom key is down
extern int zoom_key;       // key symbol that set zoom_key_held; initially 'z'

// Opens the window (caption "Tevrin") at 626 x 424 times screen_scale and clears the
// input values and the tracked mouse. On failure writes its message to the error stream
// and exits with status 1. The library is shut down at program exit.
void video_open();

// Closes the window, so that video_open can open it again (e.g. at another scale).
void video_close();

// Copies a w x h block of pixels (row stride `stride`) to the window at (x, y), scaled
// by screen_scale, and shows the whole window.
void present(int x, int y, int w, int h, const uint32_t* pixels, int stride);

// Set by SIGTERM, SIGINT or SIGHUP (handlers installed by video_open). From then on
// every event_pump returns 1, so that each loop in turn (a dialog, a browser, the main
// loop around it) ends and the program exits, whichever loop the signal found it in.
extern volatile std::sig_atomic_t termination_requested;

// Drains the event queue into the input values. Returns 1 as soon as a quit request
// is met (later events stay queued), and on every call once termination_requested is
// set; else 0. Held-key repeats are not key presses.
// key_mods is the library's modifier state (tests set it with SDL_SetModState).
int event_pump();

// The mouse as the event pump last saw it in motion and button events: position in
// window pixels (callers divide by screen_scale) and the button mask (1 left, 2 middle,
// 4 right). A button changes at most once per pump: pressed and released within one
// pump it reads down until the next pump, which releases it. Either pointer may be null.
int mouse_state(int* x, int* y);

// Milliseconds since the video layer started.
uint32_t ticks_ms();
