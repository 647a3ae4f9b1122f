// Quitting from the main loop: q or Escape asks for confirmation in a dialog; Enter
// (or its confirm button) ends the program with status 0, Escape goes on. The dialog
// pumps events of its own, so the keys come through the scripted pump, stage by stage.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "app/program.h"
#include "sim/particles.h"
#include "tests/gui/main_loop_fixture.h"
#include "tests/gui/scripted_pump.h"
#include "tests/gui/sdl_events.h"

namespace {

using namespace sdl_events;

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
        arm_script({{key(c.ask), key(c.ask, false)}, {key(c.answer)}});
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
    arm_script({{key(SDLK_q)}, {key(SDLK_RETURN)}});
    char name[] = "tevrin";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(run_program(1, argv), 0);
    EXPECT_EQ(pump_calls, 2u);
}

// A termination signal ends the loop wherever it arrives, also inside the quit dialog
// (whose own close request would only dismiss it), and every later pump reports it.
TEST_F(QuitTest, TerminationSignalEndsTheLoopAlsoFromADialog) {
    struct SignalCase {
        const char* name;
        size_t signal_before_pump;  // 0: the pass's own pump; 1: the dialog's first
        int signal_number;
        size_t pumps;  // until the loop ended: the dialog's, then the next pass's
    };
    const SignalCase cases[] = {
        {"SIGTERM in the main loop", 0, SIGTERM, 1},
        {"SIGTERM in the quit dialog", 1, SIGTERM, 3},
        {"SIGINT in the quit dialog", 1, SIGINT, 3},
        {"SIGHUP in the quit dialog", 1, SIGHUP, 3},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        termination_requested = 0;
        arm_script({{key(SDLK_q), key(SDLK_q, false)}, {}, {}});
        before_pass = [&c](size_t pump) {
            if (pump == c.signal_before_pump) std::raise(c.signal_number);
        };
        main_loop();
        EXPECT_EQ(pump_calls, c.pumps) << "the loop ended at the signal";
        disarm_script();
        EXPECT_EQ(event_pump(), 1);
        EXPECT_EQ(event_pump(), 1);
    }
    termination_requested = 0;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(event_pump(), 0);
}

}  // namespace
