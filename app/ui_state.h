// The values the main loop keeps from pass to pass for the interface: the tools on the
// mouse buttons, the brush, the element-menu section, the mouse of this and the last
// pass, the stroke being drawn, the zoom window, the help timer and the HUD's tooltip,
// lines and frame counter. One record, one instance; everything starts at the values
// below.
#pragma once

#include <cstdint>

#include "sim/elements.h"

constexpr int BRUSH_RADIUS_MAX = 16;
constexpr int ZOOM_SIZE_MIN = 2;
constexpr int ZOOM_SIZE_MAX = 32;
constexpr int ZOOM_WINDOW_SPAN = 256;  // zoom_factor = this / zoom_size
constexpr int HELP_TIMER_START = 2047;
constexpr int HELP_TIMER_AFTER_ACTION = 50;  // an action leaves the help at most this long
constexpr int TOOLTIP_TIMER_FULL = 51;       // the tooltip's alpha is its timer x 5
constexpr int UITEXT_SIZE = 48;              // the version/FPS line, NUL included
constexpr int HEATTEXT_SIZE = 64;            // the cursor info line, NUL included

// What a stroke draws; it is begun by a press in the world and ends when no button is down.
enum StrokeMode : int {
    STROKE_FREEHAND = 0,  // paints along the cursor's path
    STROKE_LINE = 1,      // Shift-drag: a straight line (or a fan aim) on release
    STROKE_BOX = 2,       // Ctrl-drag: a filled rectangle on release
};

enum ZoomState : int {
    ZOOM_OFF = 0,
    ZOOM_CHOOSING = 1,  // the zoom key is held: the square follows the cursor
    ZOOM_FIXED = 2,     // a click fixed it; the window stays until the key is pressed again
};

struct UiState {
    // Tools on the mouse buttons: an element id 0..57 or a wall tool 122..140.
    int sl = DUST;            // the left button
    int sr = NONE;            // the other buttons (0 is the eraser)
    int current_tool = NONE;  // tool of the last drawing press; its outline follows the cursor
    int brush_radius = 2;     // 0..BRUSH_RADIUS_MAX
    int menu_section = 0;     // element-menu section shown, 0..8

    // Mouse of this pass and of the previous one: button masks (1 left, 2 middle,
    // 4 right), the position in window pixels as read, and as mapped through the zoom
    // window (the point every mouse action uses).
    int buttons_now = 0;
    int buttons_before = 0;
    int window_x = 0, window_y = 0;
    int cursor_x = 0, cursor_y = 0;

    // The stroke in progress: the buttons that began it (0: none), its mode, and the
    // world pixel where it (or its last freehand segment) began.
    int stroke_button = 0;
    int stroke_mode = STROKE_FREEHAND;
    int stroke_x = 0, stroke_y = 0;

    // The zoom: a square of zoom_size world pixels from (zoom_src_x, zoom_src_y) shown
    // magnified zoom_factor times in a window at framebuffer (zoom_win_x, zoom_win_y).
    int zoom_size = 16;  // ZOOM_SIZE_MIN..ZOOM_SIZE_MAX
    int zoom_factor = ZOOM_WINDOW_SPAN / 16;
    int zoom_src_x = 0, zoom_src_y = 0;
    int zoom_win_x = 0, zoom_win_y = 0;
    int zoom_state = ZOOM_OFF;

    int help_timer = HELP_TIMER_START;  // frames left to show the help text

    // The tooltip line above the toolbar: which text (a tooltip id, 0 before the first)
    // and its timer, 0..TOOLTIP_TIMER_FULL, which rises while the cursor rests on a
    // button and falls elsewhere.
    int tooltip_id = 0;
    int tooltip_timer = 0;

    // The HUD lines: version and frame rate, and what lies under the cursor (CP1251).
    char uitext[UITEXT_SIZE] = "";
    char heattext[HEATTEXT_SIZE] = "";

    // The frame rate: frames counted since fps_tick (a frame counts only when it comes
    // 16 ms or more after the last counted one, at count_tick); last_fps is the count of
    // the last whole second. Ticks are milliseconds.
    int fps_frames = 0;
    uint32_t fps_count_tick = 0;
    uint32_t fps_tick = 0;
    int last_fps = 0;

    // A newer version of the program is offered: the update button shows, as wide as
    // its label (measured at start-up).
    int new_version = 0;
    int new_version_label_width = 0;
};

extern UiState ui;

// Everything back to the start values (for tests); the update label is measured anew.
void ui_reset();

// Keys and clicks leave the help text at most HELP_TIMER_AFTER_ACTION frames.
void cut_help_timer();
