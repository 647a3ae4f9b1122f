// The program's only contact with the screen and the input devices (SDL2): one window
// showing the framebuffer at scale 1 or 2, and the event pump that turns the event
// queue into a few global input values once per loop pass.
#pragma once

#include <cstdint>

// Key symbols are SDL2 key codes: letters and digits are their ASCII codes.
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_RETURN = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_DELETE = 127;
constexpr int KEY_RIGHT = 0x4000004F;
constexpr int KEY_LEFT = 0x40000050;
constexpr int KEY_DOWN = 0x40000051;
constexpr int KEY_UP = 0x40000052;
constexpr int KEY_HOME = 0x4000004A;
constexpr int KEY_END = 0x4000004D;
constexpr int KEY_KP_ENTER = 0x40000058;

// Modifier masks of key_mods (left and right key each have their own bit). Alt
// (0x0300) and the system key (0x0C00) keep their bits too; lock states are dropped.
constexpr int KEY_MOD_SHIFT = 0x0003;
constexpr int KEY_MOD_CTRL = 0x00C0;
constexpr int KEY_MOD_ALT = 0x0300;

// Mouse button masks.
constexpr int MOUSE_LEFT = 1;
constexpr int MOUSE_MIDDLE = 2;
constexpr int MOUSE_RIGHT = 4;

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

// Drains the event queue into the input values. Returns 1 as soon as a quit request
// is met (later events stay queued), else 0. Held-key repeats are not key presses.
// key_mods is the library's modifier state (tests set it with SDL_SetModState).
int event_pump();

// The mouse as the event pump last saw it in motion and button events: position in
// window pixels (callers divide by screen_scale) and the button mask (1 left, 2 middle,
// 4 right). Either pointer may be null.
int mouse_state(int* x, int* y);

// Milliseconds since the video layer started.
uint32_t ticks_ms();
