// Synthetic input for tests of the program on SDL's dummy video driver: key presses,
// mouse buttons, motion and the wheel, queued with SDL_PushEvent for the next pump.
// Mouse positions are framebuffer pixels, sent in window pixels (times screen_scale).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "sim/world.h"

namespace test_input {

inline void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// A key press as the library reports it: the key, then the text it typed (if any).
inline void key_down(SDL_Keycode sym, const char* text = "") {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    push(e);
    if (!*text) return;
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::strncpy(t.text.text, text, sizeof t.text.text - 1);
    push(t);
}

inline void key_up(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = sym;
    push(e);
}

inline void button(bool down, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x * screen_scale;
    e.button.y = y * screen_scale;
    push(e);
}
inline void press(int x, int y, Uint8 which = SDL_BUTTON_LEFT) { button(true, x, y, which); }
inline void release(int x, int y, Uint8 which = SDL_BUTTON_LEFT) { button(false, x, y, which); }

inline void motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x * screen_scale;
    e.motion.y = y * screen_scale;
    push(e);
}

inline void wheel(int steps) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = steps;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(e);
}

}  // namespace test_input
