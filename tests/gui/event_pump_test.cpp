// The event pump on synthetic events (SDL_PushEvent), one pass at a time.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/video.h"
#include "sim/world.h"
#include "tests/gui/sdl_events.h"

namespace {

using namespace test_input;

// Peeking copies events without removing them, so a test can count the queue and still pump it
// afterwards. The buffer holds 16, so a longer queue would also read as 16.
int queued_events() {
    SDL_Event events[16];
    return SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

class EventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        video_open();
        // This has to follow video_open(), because creating a window can queue events of its own,
        // and the tests compare exact queue counts.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // SDL keeps the modifier state globally, so a state set by one test, such as the right
        // Shift left by the key_mods test, would otherwise carry into the next.
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override { video_close(); }
};

struct WheelCase {
    const char* name;
    std::function<void()> events;
    // The signed sum expected in wheel_steps after a single pump, positive for plus, right bracket
    // and wheel up.
    int steps;
};

TEST_F(EventPumpTest, WheelAndBracketKeysAddUpWithinOnePass) {
    const WheelCase cases[] = {
        {"plus twice (Shift+=) and wheel down once",
         [] {
             // The character typed decides the step, not the key: the equals key counts here
             // because its text is "+". The sum is 1 + 1 - 1 = 1.
             key_down(SDLK_EQUALS, "+");
             key_up(SDLK_EQUALS);
             key_down(SDLK_EQUALS, "+");
             wheel(-1);
         },
         1},
        {"plus key of a layout that has one", [] { key_down(SDLK_PLUS, "+"); }, 1},
        {"keypad plus counts once", [] { key_down(SDLK_KP_PLUS, "+"); }, 1},
        {"keypad minus counts once", [] { key_down(SDLK_KP_MINUS, "-"); }, -1},
        {"brackets and minus",
         [] {
             // One step up and two down: 1 - 1 - 1 = -1.
             key_down(SDLK_RIGHTBRACKET, "]");
             key_down(SDLK_LEFTBRACKET, "[");
             key_down(SDLK_MINUS, "-");
         },
         -1},
        {"bracket typed with AltGr on another key", [] { key_down(SDLK_9, "]"); }, 1},
        {"minus key with Shift (underscore)", [] { key_down(SDLK_MINUS, "_"); }, -1},
        {"equals alone is no step", [] { key_down(SDLK_EQUALS, "="); }, 0},
        {"a held key's repeats are no steps",
         [] {
             // The third argument marks a key-down as a repeat, so three key-downs give one step.
             key_down(SDLK_KP_PLUS, "+");
             key_down(SDLK_KP_PLUS, "+", 1);
             key_down(SDLK_KP_PLUS, "+", 1);
         },
         1},
        {"wheel steps of one event", [] { wheel(3); }, 3},
        {"flipped wheel", [] { wheel(2, SDL_MOUSEWHEEL_FLIPPED); }, -2},
        {"side button 4 is not the wheel", [] { press(1, 1, SDL_BUTTON_X1); }, 0},
    };
    // Each case pumps twice. The first pump must add up the whole batch and empty the queue; the
    // second gets no events and must report 0, which shows that the sum does not carry over.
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
    key_down(SDLK_z, "z");
    event_pump();
    EXPECT_EQ(zoom_key_held, 1);
    EXPECT_EQ(zoom_key, SDLK_z);

    // Neither the release of a key that was never pressed nor a full press and release of another
    // letter may end the zoom, since neither symbol matches zoom_key.
    key_up(SDLK_x);
    key_down(SDLK_a, "a");
    key_up(SDLK_a);
    event_pump();
    EXPECT_EQ(zoom_key_held, 1);

    key_up(SDLK_z);
    event_pump();
    EXPECT_EQ(zoom_key_held, 0);

    // A "Z" typed on another key makes that key the zoom key.
    key_down(SDLK_y, "Z");
    event_pump();
    EXPECT_EQ(zoom_key_held, 1);
    EXPECT_EQ(zoom_key, SDLK_y);
    // The zoom key is now y, so the key-up of z no longer matches and the held flag stays 1 until
    // y itself goes up.
    key_up(SDLK_z);
    event_pump();
    EXPECT_EQ(zoom_key_held, 1);
    key_up(SDLK_y);
    event_pump();
    EXPECT_EQ(zoom_key_held, 0);
}

// The control word is a sum of flags stored as a float: up is 4, down is 8, and left and right
// make up the remaining 3 between them.
TEST_F(EventPumpTest, ArrowsDriveTheStickFigureControlWord) {
    key_down(SDLK_LEFT);
    key_down(SDLK_RIGHT);
    key_down(SDLK_UP);
    event_pump();
    EXPECT_EQ(stickman[0], 1.0f + 2.0f + 4.0f);

    // Releasing one of the two held arrows stops both directions.
    key_up(SDLK_LEFT);
    // The left key-up first stores the old word, 7, in stickman[1], then takes both horizontal
    // flags out of stickman[0]: 7 - 3 = 4. Right is still held at this point but no longer counts.
    event_pump();
    EXPECT_EQ(stickman[1], 7.0f);
    EXPECT_EQ(stickman[0], 4.0f);

    // Down adds to the up flag that is still set, 4 + 8 = 12. Unlike left and right, the vertical
    // flags are cleared one at a time, so releasing up leaves 8.
    key_down(SDLK_DOWN);
    event_pump();
    EXPECT_EQ(stickman[0], 12.0f);
    key_up(SDLK_UP);
    event_pump();
    EXPECT_EQ(stickman[0], 8.0f);
    key_up(SDLK_DOWN);
    event_pump();
    EXPECT_EQ(stickman[0], 0.0f);
    EXPECT_EQ(stickman[1], 7.0f) << "only the left and right key-ups store the word";
}

TEST_F(EventPumpTest, QuitReturnsAtOnceAndLeavesLaterEventsQueued) {
    key_down(SDLK_a, "a");
    quit();
    // This key-down is given no text, so it and the wheel event are the two events counted behind
    // the quit.
    key_down(SDLK_b);
    wheel(1);
    EXPECT_EQ(event_pump(), 1);
    EXPECT_EQ(last_key, SDLK_a);
    EXPECT_EQ(wheel_steps, 0);
    EXPECT_EQ(queued_events(), 2);

    // The next call carries on where the quit stopped the first one, and returns 0 because the
    // quit event itself has been consumed.
    EXPECT_EQ(event_pump(), 0);
    EXPECT_EQ(last_key, SDLK_b);
    EXPECT_EQ(wheel_steps, 1);
}

struct TypedCase {
    const char* name;
    SDL_Keycode sym;
    const char* text;
    // The expected last_unicode. Where text is empty the value comes from the key: a control code
    // such as 8 or 13, or 0 for keys that have no character.
    int unicode;
};

TEST_F(EventPumpTest, LastUnicodeIsTheCharacterOfTheKeyPress) {
    // The Cyrillic row checks UTF-8 decoding of two bytes: 0xD1 gives the high bits 0x11 and 0x8F
    // the low bits 0x0F, so (0x11 << 6) | 0x0F = 0x44F.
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
        key_down(c.sym, c.text);
        event_pump();
        EXPECT_EQ(last_key, static_cast<int>(c.sym));
        EXPECT_EQ(last_unicode, c.unicode);
        // The Cyrillic row matters most here: its key is SDLK_z, but its text is not z, so the
        // zoom must stay off.
        EXPECT_EQ(zoom_key_held, 0) << "only a typed z or Z is the zoom key";
    }
}

TEST_F(EventPumpTest, OnlyTheLastKeyPressOfAPassCounts) {
    key_down(SDLK_a, "a");
    key_down(SDLK_b, "b");
    key_down(SDLK_LSHIFT);
    event_pump();
    EXPECT_EQ(last_key, SDLK_LSHIFT);
    EXPECT_EQ(last_unicode, 0) << "the shift key typed nothing itself";

    // A pump without key events sets both values back to 0, so a key press is visible for one pass
    // only.
    event_pump();
    EXPECT_EQ(last_key, 0);
    EXPECT_EQ(last_unicode, 0);
}

TEST_F(EventPumpTest, TextNotRightAfterAKeyPressIsNotAKeyPress) {
    // A text event pushed alone, with no key-down before it, must leave both values at 0.
    push(sdl_events::text_input("q"));
    event_pump();
    EXPECT_EQ(last_key, 0);
    EXPECT_EQ(last_unicode, 0);

    // A repeat of a held key is no new press; its text goes with it.
    key_down(SDLK_q, "q", 1);
    event_pump();
    EXPECT_EQ(last_key, 0);
    EXPECT_EQ(last_unicode, 0);
    EXPECT_EQ(queued_events(), 0);
}

// The pump takes the modifiers from SDL's global state, so no key events are needed. Shift, Ctrl
// and Alt bits pass through unchanged, for example 0x0080 | 0x0001 = 0x0081, while the lock and
// mode bits are masked out.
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
    // The KEY_MOD masks are tested with the right-hand key, which has a different bit from the
    // left one.
    SDL_SetModState(KMOD_RSHIFT);
    event_pump();
    EXPECT_TRUE(key_mods & KEY_MOD_SHIFT);
    EXPECT_FALSE(key_mods & KEY_MOD_CTRL);
}

TEST_F(EventPumpTest, MouseStateFollowsMotionAndButtonEvents) {
    // Starting from -1 proves that mouse_state() really writes the 0, 0 position.
    int x = -1, y = -1;
    EXPECT_EQ(mouse_state(&x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    motion(100, 50);
    event_pump();
    EXPECT_EQ(mouse_state(&x, &y), 0);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    press(110, 60, SDL_BUTTON_LEFT);
    press(111, 61, SDL_BUTTON_RIGHT);
    event_pump();
    // Buttons accumulate over the events of a pass, while the position is that of the last event.
    EXPECT_EQ(mouse_state(&x, &y), MOUSE_LEFT | MOUSE_RIGHT);
    EXPECT_EQ(x, 111);
    EXPECT_EQ(y, 61);

    motion(300, 200);  // a drag keeps the buttons
    release(301, 201, SDL_BUTTON_LEFT);
    press(301, 201, SDL_BUTTON_MIDDLE);
    // The side button must add no bit to the mask, and the wheel check below shows that it is no
    // wheel step either.
    press(301, 201, SDL_BUTTON_X2);
    event_pump();
    EXPECT_EQ(mouse_state(nullptr, nullptr), MOUSE_MIDDLE | MOUSE_RIGHT);
    EXPECT_EQ(wheel_steps, 0);

    release(5, 6, SDL_BUTTON_MIDDLE);
    release(5, 6, SDL_BUTTON_RIGHT);
    event_pump();
    EXPECT_EQ(mouse_state(&x, &y), 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

// The whole batch is queued before the first pump, so whatever changes in later passes comes from
// state the pump has held back, not from new events.
struct ClickCase {
    const char* name;
    std::function<void()> batch;  // queued before the first pump
    std::vector<int> passes;      // the button mask each pump reports, from the first
};

TEST_F(EventPumpTest, AClickWithinOnePumpIsDownForThatPassAndUpInTheNext) {
    const ClickCase cases[] = {
        {"left press and release",
         [] {
             press(40, 30);
             release(40, 30);
         },
         {MOUSE_LEFT, 0, 0}},
        {"right press and release",
         [] {
             press(40, 30, SDL_BUTTON_RIGHT);
             release(40, 30, SDL_BUTTON_RIGHT);
         },
         {MOUSE_RIGHT, 0}},
        {"double click: down, up, down, up",
         [] {
             press(40, 30);
             release(40, 30);
             press(40, 30);
             release(40, 30);
         },
         {MOUSE_LEFT, 0, MOUSE_LEFT, 0, 0}},
        {"three clicks keep at most one held back, and end up",
         [] {
             // The expected masks equal those of the double click: the third click adds no further
             // down pass, and the sequence still ends with the button up.
             for (int i = 0; i < 3; ++i) {
                 press(40, 30);
                 release(40, 30);
             }
         },
         {MOUSE_LEFT, 0, MOUSE_LEFT, 0, 0}},
        {"press, release, press: held from the first pass",
         [] {
             // The button really is down at the end, so after the one up pass it goes down again
             // and stays down.
             press(40, 30);
             release(40, 30);
             press(40, 30);
         },
         {MOUSE_LEFT, 0, MOUSE_LEFT, MOUSE_LEFT}},
        {"left click while the right is pressed",
         [] {
             // Only the left button was pressed and released in the same pump, so only its release
             // waits a pass; the right one stays set throughout.
             press(40, 30, SDL_BUTTON_RIGHT);
             press(40, 30);
             release(40, 30);
         },
         {MOUSE_LEFT | MOUSE_RIGHT, MOUSE_RIGHT, MOUSE_RIGHT}},
        {"a second release changes nothing",
         [] {
             press(40, 30);
             release(40, 30);
             release(40, 30);
         },
         {MOUSE_LEFT, 0}},
        {"side buttons are not tracked",
         [] {
             press(40, 30, SDL_BUTTON_X1);
             release(40, 30, SDL_BUTTON_X1);
         },
         {0}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        video_close();
        video_open();  // forgets the buttons of the case before
        c.batch();
        for (size_t i = 0; i < c.passes.size(); ++i) {
            EXPECT_EQ(event_pump(), 0);
            int x = 0, y = 0;
            EXPECT_EQ(mouse_state(&x, &y), c.passes[i]) << "pass " << i;
            // The position must hold in the later passes too, although they receive no mouse
            // events.
            EXPECT_EQ(x, 40);
            EXPECT_EQ(y, 30);
        }
    }
}

TEST_F(EventPumpTest, ASlowClickIsReportedAsItHappens) {
    press(40, 30);
    event_pump();
    EXPECT_EQ(mouse_state(nullptr, nullptr), MOUSE_LEFT);
    // The press has already been reported in a pass of its own, so the release can take effect at
    // once.
    release(40, 30);
    event_pump();
    EXPECT_EQ(mouse_state(nullptr, nullptr), 0) << "a release in a later pump is not held back";
}

TEST_F(EventPumpTest, ReopeningTheWindowClearsTheInput) {
    press(10, 10, SDL_BUTTON_LEFT);
    key_down(SDLK_z, "z");
    event_pump();
    ASSERT_EQ(zoom_key_held, 1);
    video_close();
    video_open();
    // No pump runs between reopening and these checks, so the reset must come from closing or
    // opening the window.
    EXPECT_EQ(zoom_key_held, 0);
    EXPECT_EQ(mouse_state(nullptr, nullptr), 0);

    // Nor is a release held back from before the window was closed.
    press(10, 10, SDL_BUTTON_LEFT);
    release(10, 10, SDL_BUTTON_LEFT);
    event_pump();
    ASSERT_EQ(mouse_state(nullptr, nullptr), MOUSE_LEFT);
    // The window closes while the release is still waiting for the next pass.
    video_close();
    video_open();
    press(10, 10, SDL_BUTTON_LEFT);
    event_pump();
    EXPECT_EQ(mouse_state(nullptr, nullptr), MOUSE_LEFT);
    // A release surviving from before would show up by now as an unpressed button, which is why a
    // second pass is checked.
    event_pump();
    EXPECT_EQ(mouse_state(nullptr, nullptr), MOUSE_LEFT) << "the held press stays down";
}

}  // namespace
