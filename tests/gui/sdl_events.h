// Synthetic input for tests of the program on SDL's dummy video driver. The builders in
// sdl_events make one event (a stage of the scripted pump, see scripted_pump.h, is a
// list of them); those in test_input queue it at once with SDL_PushEvent for the next
// pump. Mouse positions are framebuffer pixels, sent in window pixels (times
// screen_scale).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sim/world.h"

namespace sdl_events {

inline SDL_Event key(SDL_Keycode sym, bool down = true, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    return e;
}

// The text a key typed (UTF-8).
inline SDL_Event text_input(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

// A key press as the library reports it: the key, then the text it typed (if any).
inline std::vector<SDL_Event> typed(SDL_Keycode sym, const char* text, Uint8 repeat = 0) {
    std::vector<SDL_Event> events{key(sym, true, repeat)};
    if (*text) events.push_back(text_input(text));
    return events;
}
// The key of a printable ASCII character, typing it.
inline std::vector<SDL_Event> typed(char c) {
    const char text[2] = {c, 0};
    return typed(c, text);
}

inline SDL_Event quit_request() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

inline SDL_Event button(bool down, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x * screen_scale;
    e.button.y = y * screen_scale;
    return e;
}
inline SDL_Event press(int x, int y, Uint8 which = SDL_BUTTON_LEFT) { return button(true, x, y, which); }
inline SDL_Event release(int x, int y, Uint8 which = SDL_BUTTON_LEFT) { return button(false, x, y, which); }

inline SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x * screen_scale;
    e.motion.y = y * screen_scale;
    return e;
}

inline SDL_Event wheel(int steps, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = steps;
    e.wheel.direction = direction;
    return e;
}

}  // namespace sdl_events

namespace test_input {

inline void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

inline void key_down(SDL_Keycode sym, const char* text = "", Uint8 repeat = 0) {
    for (const SDL_Event& e : sdl_events::typed(sym, text, repeat)) push(e);
}
inline void key_up(SDL_Keycode sym) { push(sdl_events::key(sym, false)); }

inline void press(int x, int y, Uint8 which = SDL_BUTTON_LEFT) { push(sdl_events::press(x, y, which)); }
inline void release(int x, int y, Uint8 which = SDL_BUTTON_LEFT) { push(sdl_events::release(x, y, which)); }
inline void motion(int x, int y) { push(sdl_events::motion(x, y)); }
inline void wheel(int steps, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) { push(sdl_events::wheel(steps, direction)); }
inline void quit() { push(sdl_events::quit_request()); }

}  // namespace test_input
