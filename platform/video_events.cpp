// The event pump: drains the library's event queue once per loop pass into the input
// values (the last key and its character, wheel steps, modifiers, the zoom key, the
// stick figure's control word) and keeps the mouse position and buttons. Each pass sees
// at most one change of a button: a press and its release within one pump are reported
// as down for that pass and up from the next, so that no click is lost between passes.
#include <SDL.h>

#include <csignal>

#include "platform/video.h"
#include "platform/video_surface.h"
#include "sim/world.h"

int last_key = 0;
int last_unicode = 0;
int wheel_steps = 0;
int key_mods = 0;
int zoom_key_held = 0;
int zoom_key = 'z';
volatile std::sig_atomic_t termination_requested = 0;

namespace {

int mouse_window_x = 0;  // window pixels
int mouse_window_y = 0;
int mouse_buttons = 0;  // MOUSE_LEFT | MOUSE_MIDDLE | MOUSE_RIGHT, as this pass reports them

// Per button: whether this pump already changed what it reports, and the changes that
// arrived after that one, to be reported one per pump. Kept to three (the rest of a
// double click): beyond that whole clicks are dropped, never the button's final state.
struct ButtonChanges {
    bool changed_in_pump;
    int deferred;
};
constexpr int BUTTON_MASKS[] = {MOUSE_LEFT, MOUSE_MIDDLE, MOUSE_RIGHT};
constexpr int BUTTON_COUNT = 3;
ButtonChanges button_changes[BUTTON_COUNT];

// Bits of the stick figure's control word, stickman[0].
constexpr int STICK_LEFT = 1;
constexpr int STICK_RIGHT = 2;
constexpr int STICK_UP = 4;
constexpr int STICK_DOWN = 8;

// The control word is kept as a float; its bits are changed through an int.
void set_control_bits(int bits) { stickman[0] = static_cast<float>(static_cast<int>(stickman[0]) | bits); }
void keep_control_bits(int bits) { stickman[0] = static_cast<float>(static_cast<int>(stickman[0]) & bits); }

// First code point of UTF-8 text; 0 when the text is empty or malformed.
int first_code_point(const char* text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (s[0] < 0x80) return s[0];
    int length = 0, cp = 0;
    if ((s[0] & 0xE0) == 0xC0) {
        length = 2, cp = s[0] & 0x1F;
    } else if ((s[0] & 0xF0) == 0xE0) {
        length = 3, cp = s[0] & 0x0F;
    } else if ((s[0] & 0xF8) == 0xF0) {
        length = 4, cp = s[0] & 0x07;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    return cp;
}

// The character of a key press: the text event the library queues right after the
// press, when there is one (it is taken off the queue); 0 otherwise.
int take_typed_text() {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return 0;
    if (next.type != SDL_TEXTINPUT) return 0;
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    return first_code_point(next.text.text);
}

// Control keys type no text; their character is their control code.
int control_character(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_BACKSPACE:
        case SDLK_TAB:
        case SDLK_RETURN:
        case SDLK_ESCAPE:
        case SDLK_DELETE:
            return static_cast<int>(sym);
        case SDLK_KP_ENTER:
            return '\r';
        default:
            return 0;
    }
}

// +1 for a press that gives "+" or "]", -1 for "-" or "[", else 0. Decided by the
// character typed when it is one of these, else by the key, so that each press counts
// once however the layout makes it (Shift+= on US keyboards, the keypad, the brackets).
int wheel_key_step(SDL_Keycode sym, int unicode) {
    switch (unicode) {
        case '+':
        case ']':
            return 1;
        case '-':
        case '[':
            return -1;
        default:
            break;
    }
    switch (sym) {
        case SDLK_PLUS:
        case SDLK_RIGHTBRACKET:
        case SDLK_KP_PLUS:
            return 1;
        case SDLK_MINUS:
        case SDLK_LEFTBRACKET:
        case SDLK_KP_MINUS:
            return -1;
        default:
            return 0;
    }
}

void key_down(const SDL_KeyboardEvent& key) {
    const int typed = take_typed_text();
    if (key.repeat) return;  // a held key is one press
    const SDL_Keycode sym = key.keysym.sym;
    last_key = static_cast<int>(sym);
    last_unicode = typed ? typed : control_character(sym);
    if (last_unicode == 'z' || last_unicode == 'Z') {
        zoom_key_held = 1;
        zoom_key = last_key;
    }
    wheel_steps += wheel_key_step(sym, last_unicode);
    switch (sym) {
        case SDLK_RIGHT:
            set_control_bits(STICK_RIGHT);
            break;
        case SDLK_LEFT:
            set_control_bits(STICK_LEFT);
            break;
        case SDLK_DOWN:
            set_control_bits(STICK_DOWN);
            break;
        case SDLK_UP:
            set_control_bits(STICK_UP);
            break;
        default:
            break;
    }
}

void key_up(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    if (static_cast<int>(sym) == zoom_key) zoom_key_held = 0;
    switch (sym) {
        case SDLK_LEFT:
        case SDLK_RIGHT:
            // Releasing either arrow stops the walk in both directions.
            stickman[1] = stickman[0];
            keep_control_bits(STICK_UP | STICK_DOWN);
            break;
        case SDLK_UP:
            keep_control_bits(~STICK_UP);
            break;
        case SDLK_DOWN:
            keep_control_bits(~STICK_DOWN);
            break;
        default:
            break;
    }
}

// The index of a tracked button in BUTTON_MASKS, -1 for the others.
int button_index(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_MIDDLE:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        default:
            return -1;
    }
}

// Each pump first reports one change that an earlier pump held back.
void start_button_pump() {
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        ButtonChanges& b = button_changes[i];
        b.changed_in_pump = b.deferred > 0;
        if (b.deferred > 0) {
            mouse_buttons ^= BUTTON_MASKS[i];
            --b.deferred;
        }
    }
}

void button_event(uint8_t button, bool down) {
    const int i = button_index(button);
    if (i < 0) return;
    ButtonChanges& b = button_changes[i];
    const int mask = BUTTON_MASKS[i];
    // The state after every change so far, reported or held back.
    const bool is_down = ((mouse_buttons & mask) != 0) != (b.deferred % 2 == 1);
    if (is_down == down) return;
    if (!b.changed_in_pump && b.deferred == 0) {
        mouse_buttons ^= mask;
        b.changed_in_pump = true;
    } else if (++b.deferred > 3) {
        b.deferred -= 2;
    }
}

void mouse_wheel(const SDL_MouseWheelEvent& wheel) {
    const int steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    wheel_steps += steps;
}

}  // namespace

void input_reset() {
    last_key = last_unicode = wheel_steps = key_mods = 0;
    zoom_key_held = 0;
    zoom_key = 'z';
    mouse_window_x = mouse_window_y = mouse_buttons = 0;
    for (ButtonChanges& b : button_changes) b = {};
}

int event_pump() {
    last_unicode = 0;
    wheel_steps = 0;
    last_key = 0;
    start_button_pump();

    if (termination_requested) return 1;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_KEYDOWN:
                key_down(e.key);
                break;
            case SDL_KEYUP:
                key_up(e.key);
                break;
            case SDL_MOUSEMOTION:
                mouse_window_x = e.motion.x;
                mouse_window_y = e.motion.y;
                break;
            case SDL_MOUSEBUTTONDOWN:
                button_event(e.button.button, true);
                mouse_window_x = e.button.x;
                mouse_window_y = e.button.y;
                break;
            case SDL_MOUSEBUTTONUP:
                button_event(e.button.button, false);
                mouse_window_x = e.button.x;
                mouse_window_y = e.button.y;
                break;
            case SDL_MOUSEWHEEL:
                mouse_wheel(e.wheel);
                break;
            case SDL_QUIT:
                return 1;  // later events stay queued
            default:
                break;
        }
    }

    // Held modifiers only: the lock states (Num, Caps, Scroll, AltGr mode) are dropped.
    key_mods = static_cast<int>(SDL_GetModState()) & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI);
    return 0;
}

int mouse_state(int* x, int* y) {
    if (x) *x = mouse_window_x;
    if (y) *y = mouse_window_y;
    return mouse_buttons;
}
