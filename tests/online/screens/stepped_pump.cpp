// The stepped event pump of the online screens' tests (see stepped_pump.h).
#include "tests/online/screens/stepped_pump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Feeds scripted events into a running loop by stepping in before each real pump. arm_steps loads
// the script, the wrapper advances current through it, and steps_done compares current with the
// script's length.
bool armed = false;
std::vector<Step> steps;
size_t current = 0;
std::chrono::steady_clock::time_point deadline;
bool timed_out = false;

}  // namespace

void arm_steps(std::vector<Step> s, int seconds) {
    steps = std::move(s);
    current = 0;
    timed_out = false;
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    armed = true;
}

void disarm_steps() {
    armed = false;
    steps.clear();
    current = 0;
}

// Also true after disarm_steps, since 0 >= 0.
bool steps_done() { return current >= steps.size(); }

// The linker's --wrap option works on mangled names, hence extern "C" for both.
extern "C" int __real__Z10event_pumpv();
extern "C" int __wrap__Z10event_pumpv() {
    if (armed && !timed_out) {
        if (std::chrono::steady_clock::now() > deadline) {
            // Limits an overdue script to one failure and one quit request.
            timed_out = true;
            ADD_FAILURE() << "step " << current << " of " << steps.size()
                          << " never came; closing the window";
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        } else if (current < steps.size()) {
            Step& step = steps[current];
            if (!step.ready || step.ready()) {
                // Queued ahead of the real pump, which can then deliver them in this same pass.
                for (SDL_Event e : step.events) SDL_PushEvent(&e);
                ++current;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    return __real__Z10event_pumpv();
}
