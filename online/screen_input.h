// Small pieces the online screens share: the mouse in framebuffer pixels with the
// previous pass's buttons, waiting for the buttons to be released, the one-time dimming
// of what lies under a dialog, and the current service URL of a path.
#pragma once

#include <cstdint>
#include <string>

struct ScreenMouse {
    int x = 0, y = 0;  // framebuffer pixels
    int now = 0;       // buttons held this pass
    int before = 0;    // buttons held the previous pass
    // A press this pass with no button down the pass before.
    bool clicked() const { return now != 0 && before == 0; }
};

// Keeps the previous buttons and reads the new state, divided by screen_scale.
void read_screen_mouse(ScreenMouse& m);

// Pumps events until no mouse button is held; true when a window-close request came.
bool wait_for_release();

// Darkens the rectangle (x, y, w, h) once: black at alpha 192 (fill_rect's interior).
void dim_screen(uint32_t* buf, int w, int h);

// "http://" + the service host + path (empty when it does not fit a URL).
std::string online_url(const std::string& path);
