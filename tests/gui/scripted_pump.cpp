// The scripted event pump of the GUI tests (see tests/gui/scripted_pump.h).
#include "tests/gui/scripted_pump.h"

#include <gtest/gtest.h>

bool script_armed = false;
std::vector<Stage> script;
std::function<void(size_t)> before_pass;
size_t pump_calls = 0;

void arm_script(std::vector<Stage> stages) {
    script = std::move(stages);
    // This clears the hook too, so a test must set before_pass after arming.
    before_pass = nullptr;
    pump_calls = 0;
    script_armed = true;
}

void disarm_script() {
    script_armed = false;
    script.clear();
    before_pass = nullptr;
    pump_calls = 0;
}

extern "C" int __real__Z10event_pumpv();
// The names contain the C++ mangling of event_pump() without parameters; a changed signature would
// need new names here.
extern "C" int __wrap__Z10event_pumpv() {
    if (!script_armed) return __real__Z10event_pumpv();
    size_t pass = pump_calls++;
    if (before_pass) before_pass(pass);
    if (pass < script.size()) {
        for (SDL_Event e : script[pass]) SDL_PushEvent(&e);
    } else if (pass == script.size() + SPARE_PASSES) {
        // The equality makes this happen once per script: with 3 stages, at pump call 53, counted
        // from 0.
        ADD_FAILURE() << "the loop did not end; closing the window";
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    return __real__Z10event_pumpv();
}
