// Quitting from the main loop: q or Escape asks for confirmation in a dialog; Enter
// (or its confirm button) ends the program with status 0, Escape goes on. The dialog
// pumps events of its own, so the keys come through the scripted pump, stage by stage.
#include <gtest/gtest.h>

#include <vector>

#include "app/program.h"
#include "sim/particles.h"
#include "tests/gui/main_loop_fixture.h"
#include "tests/gui/scripted_pump.h"

namespace {

SDL_Event key_event(SDL_Keycode sym, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    return e;
}

class QuitTest : public MainLoopTest {
protected:
    void TearDown() override {
        disarm_script();
        MainLoopTest::TearDown();
    }
};

struct QuitCase {
    const char* name;
    SDL_Keycode ask, answer;
    bool goes_on;
};

TEST_F(QuitTest, QuitKeysAskAndOnlyAConfirmationEndsTheLoop) {
    const QuitCase cases[] = {
        {"q, then Escape", SDLK_q, SDLK_ESCAPE, true},
        {"Escape, then Escape", SDLK_ESCAPE, SDLK_ESCAPE, true},
        {"q, then Enter", SDLK_q, SDLK_RETURN, false},
        {"Escape, then keypad Enter", SDLK_ESCAPE, SDLK_KP_ENTER, false},
    };
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.name);
        world_reset();
        paused = 1;
        ASSERT_GE(create_particle(-1, 300, 200, METL), 0);
        // Pump 0 is the pass's own; pump 1 is the dialog's first.
        arm_script({{key_event(c.ask), key_event(c.ask, false)}, {key_event(c.answer)}});
        EXPECT_EQ(main_loop_pass(), c.goes_on);
        EXPECT_EQ(pump_calls, 2u) << "the dialog ended on the answer";
        disarm_script();
        EXPECT_EQ(particle_count(), 1) << "the world is unchanged";
        EXPECT_EQ(paused, 1);
        if (c.goes_on) {
            pass();
            pass();
        }
    }
}

TEST_F(QuitTest, ProgramEndsWithStatus0AfterAConfirmedQuit) {
    video_close();
    arm_script({{key_event(SDLK_q)}, {key_event(SDLK_RETURN)}});
    char name[] = "tevrin";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(run_program(1, argv), 0);
    EXPECT_EQ(pump_calls, 2u);
}

}  // namespace
