// The event pump on synthetic events (SDL_PushEvent), one pass at a time.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "gfx/video.h"
#include "sim/world.h"

namespace {

void push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

void push_key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    push(e);
}

void push_text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    push(e);
}

// A key press as the library reports it: the key, then the text it typed (if any).
void press(SDL_Keycode sym, const char* text = "", Uint8 repeat = 0) {
    push_key(SDL_KEYDOWN, sym, repeat);
    if (*text) push_text(text);
}

void release(SDL_Keycode sym) { push_key(SDL_KEYUP, sym); }

void push_wheel(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = direction;
    push(e);
}

void push_button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

void push_motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

void push_quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
}

int queued_events() {
    SDL_Event events[16];
    return SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

class EventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        video_open();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override { video_close(); }
};

struct WheelCase {
    const char* name;
    std::function<void()> events;
    int steps;
};

TEST_F(EventPumpTest, WheelAndBracketKeysAddUpWithinOnePass) {
    const WheelCase cases[] = {
        {"plus twice (Shift+=) and wheel down once",
         [] {
             press(SDLK_EQUALS, "+");
             release(SDLK_EQUALS);
             press(SDLK_EQUALS, "+");
             push_wheel(-1);
         },
         1},
        {"plus key of a layout that has one", [] { press(SDLK_PLUS, "+"); }, 1},
        {"keypad plus counts once", [] { press(SDLK_KP_PLUS, "+"); }, 1},
        {"keypad minus counts once", [] { press(SDLK_KP_MINUS, "-"); }, -1},
        {"brackets and minus",
         [] {
             press(SDLK_RIGHTBRACKET, "]");
             press(SDLK_LEFTBRACKET, "[");
             press(SDLK_MINUS, "-");
         },
         -1},
        {"bracket typed with AltGr on another key", [] { press(SDLK_9, "]"); }, 1},
        {"minus key with Shift (underscore)", [] { press(SDLK_MINUS, "_"); }, -1},
        {"equals alone is no step", [] { press(SDLK_EQUALS, "="); }, 0},
        {"a held key's repeats are no steps",
         [] {
             press(SDLK_KP_PLUS, "+");
             press(SDLK_KP_PLUS, "+", 1);
             press(SDLK_KP_PLUS, "+", 1);
         },
         1},
        {"wheel steps of one event", [] { push_wheel(3); }, 3},
        {"flipped wheel", [] { push_wheel(2, SDL_MOUSEWHEEL_FLIPPED); }, -2},
        {"side button 4 is not the wheel", [] { push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1); }, 0},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.events();
        EXPECT_EQ(event_pump(), 0);
        EXPECT_EQ(wheel_steps, c.steps);
        EXPECT_EQ(queued_events(), 0);
        EXPECT_EQ(event_pump(), 0);
        EXPECT_EQ(wheel_steps, 0) << "the next pass starts again from 0";
    }
}

TEST_F(EventPumpTest, ZoomKeyIsClearedOnlyByTheKeyUpOfTheSameSymbol) {
    EXPECT_EQ(zoom_key, 'z');
    press(SDLK_z, "z");
    event_pump();
    EXPECT_EQ(zoom_key_held, 1);
    EXPECT_EQ(zoom_key, SDLK_z);

    release(SDLK_x);
    press(SDLK_a, "a");
    release(SDLK_a);
    event_pump();
    EXPECT_EQ(zoom_key_held, 1);

    release(SDLK_z);
    event_pump();
    EXPECT_EQ(zoom_key_held, 0);

    // A "Z" typed on another key makes that key the zoom key.
    press(SDLK_y, "Z");
    event_pump();
    EXPECT_EQ(zoom_key_held, 1);
    EXPECT_EQ(zoom_key, SDLK_y);
    release(SDLK_z);
    event_pump();
    EXPECT_EQ(zoom_key_held, 1);
    release(SDLK_y);
    event_pump();
    EXPECT_EQ(zoom_key_held, 0);
}

TEST_F(EventPumpTest, ArrowsDriveTheStickFigureControlWord) {
    press(SDLK_LEFT);
    press(SDLK_RIGHT);
    press(SDLK_UP);
    event_pump();
    EXPECT_EQ(stickman[0], 1.0f + 2.0f + 4.0f);

    // Releasing one of the two held arrows stops both directions.
    release(SDLK_LEFT);
    event_pump();
    EXPECT_EQ(stickman[1], 7.0f);
    EXPECT_EQ(stickman[0], 4.0f);

    press(SDLK_DOWN);
    event_pump();
    EXPECT_EQ(stickman[0], 12.0f);
    release(SDLK_UP);
    event_pump();
    EXPECT_EQ(stickman[0], 8.0f);
    release(SDLK_DOWN);
    event_pump();
    EXPECT_EQ(stickman[0], 0.0f);
    EXPECT_EQ(stickman[1], 7.0f) << "only the left and right key-ups store the word";
}

TEST_F(EventPumpTest, QuitReturnsAtOnceAndLeavesLaterEventsQueued) {
    press(SDLK_a, "a");
    push_quit();
    press(SDLK_b);
    push_wheel(1);
    EXPECT_EQ(event_pump(), 1);
    EXPECT_EQ(last_key, SDLK_a);
    EXPECT_EQ(wheel_steps, 0);
    EXPECT_EQ(queued_events(), 2);

    EXPECT_EQ(event_pump(), 0);
    EXPECT_EQ(last_key, SDLK_b);
    EXPECT_EQ(wheel_steps, 1);
}

struct TypedCase {
    const char* name;
    SDL_Keycode sym;
    const char* text;
    int unicode;
};

TEST_F(EventPumpTest, LastUnicodeIsTheCharacterOfTheKeyPress) {
    const TypedCase cases[] = {
        {"letter", SDLK_a, "a", 'a'},         {"shifted letter", SDLK_a, "A", 'A'},
        {"space", SDLK_SPACE, " ", ' '},      {"cyrillic letter", SDLK_z, "\xD1\x8F", 0x44F},  // U+044F
        {"backspace", SDLK_BACKSPACE, "", 8}, {"tab", SDLK_TAB, "", 9},
        {"return", SDLK_RETURN, "", 13},      {"keypad enter", SDLK_KP_ENTER, "", 13},
        {"escape", SDLK_ESCAPE, "", 27},      {"delete", SDLK_DELETE, "", 127},
        {"function key", SDLK_F1, "", 0},     {"arrow", SDLK_LEFT, "", 0},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        press(c.sym, c.text);
        event_pump();
        EXPECT_EQ(last_key, static_cast<int>(c.sym));
        EXPECT_EQ(last_unicode, c.unicode);
        EXPECT_EQ(zoom_key_held, 0) << "only a typed z or Z is the zoom key";
    }
}

TEST_F(EventPumpTest, OnlyTheLastKeyPressOfAPassCounts) {
    press(SDLK_a, "a");
    press(SDLK_b, "b");
    press(SDLK_LSHIFT);
    event_pump();
    EXPECT_EQ(last_key, SDLK_LSHIFT);
    EXPECT_EQ(last_unicode, 0) << "the shift key typed nothing itself";

    event_pump();
    EXPECT_EQ(last_key, 0);
    EXPECT_EQ(last_unicode, 0);
}

TEST_F(EventPumpTest, TextNotRightAfterAKeyPressIsNotAKeyPress) {
    push_text("q");
    event_pump();
    EXPECT_EQ(last_key, 0);
    EXPECT_EQ(last_unicode, 0);

    // A repeat of a held key is no new press; its text goes with it.
    press(SDLK_q, "q", 1);
    event_pump();
    EXPECT_EQ(last_key, 0);
    EXPECT_EQ(last_unicode, 0);
    EXPECT_EQ(queued_events(), 0);
}

TEST_F(EventPumpTest, KeyModsKeepsTheHeldModifierBits) {
    const struct {
        SDL_Keymod state;
        int mods;
    } cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LSHIFT, 0x0001},
        {KMOD_RSHIFT, 0x0002},
        {KMOD_LCTRL, 0x0040},
        {SDL_Keymod(KMOD_RCTRL | KMOD_LSHIFT), 0x0081},
        {KMOD_LALT, 0x0100},
        {SDL_Keymod(KMOD_NUM | KMOD_CAPS | KMOD_SCROLL | KMOD_MODE), 0},
        {SDL_Keymod(KMOD_NUM | KMOD_RSHIFT), 0x0002},
    };
    for (const auto& c : cases) {
        SDL_SetModState(c.state);
        EXPECT_EQ(event_pump(), 0);
        EXPECT_EQ(key_mods, c.mods) << "mod state 0x" << std::hex << c.state;
    }
    SDL_SetModState(KMOD_RSHIFT);
    event_pump();
    EXPECT_TRUE(key_mods & KEY_MOD_SHIFT);
    EXPECT_FALSE(key_mods & KEY_MOD_CTRL);
}

TEST_F(EventPumpTest, MouseStateFollowsMotionAndButtonEvents) {
    int x = -1, y = -1;
    EXPECT_EQ(mouse_state(&x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    push_motion(100, 50);
    event_pump();
    EXPECT_EQ(mouse_state(&x, &y), 0);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 110, 60);
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 111, 61);
    event_pump();
    EXPECT_EQ(mouse_state(&x, &y), MOUSE_LEFT | MOUSE_RIGHT);
    EXPECT_EQ(x, 111);
    EXPECT_EQ(y, 61);

    push_motion(300, 200);  // a drag keeps the buttons
    push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 301, 201);
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 301, 201);
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2, 301, 201);
    event_pump();
    EXPECT_EQ(mouse_state(nullptr, nullptr), MOUSE_MIDDLE | MOUSE_RIGHT);
    EXPECT_EQ(wheel_steps, 0);

    push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 5, 6);
    push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6);
    event_pump();
    EXPECT_EQ(mouse_state(&x, &y), 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

TEST_F(EventPumpTest, ReopeningTheWindowClearsTheInput) {
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
    press(SDLK_z, "z");
    event_pump();
    ASSERT_EQ(zoom_key_held, 1);
    video_close();
    video_open();
    EXPECT_EQ(zoom_key_held, 0);
    EXPECT_EQ(mouse_state(nullptr, nullptr), 0);
}

}  // namespace
