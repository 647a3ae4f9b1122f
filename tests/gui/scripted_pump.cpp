// The event_pump wrapper of the GUI test binary (see scripted_pump.h).
#include "tests/gui/scripted_pump.h"

#include <gtest/gtest.h>

namespace pump_script {

bool script_armed = false;
std::vector<Stage> script;
std::function<void(size_t)> before_pass;
size_t pump_calls = 0;

}  // namespace pump_script

namespace {

void push(SDL_Event e) { SDL_PushEvent(&e); }

}  // namespace

using namespace pump_script;

extern "C" int __real__Z10event_pumpv();
extern "C" int __wrap__Z10event_pumpv() {
    if (!script_armed) return __real__Z10event_pumpv();
    size_t pass = pump_calls++;
    if (before_pass) before_pass(pass);
    if (pass < script.size()) {
        for (const SDL_Event& e : script[pass]) push(e);
    } else if (pass == script.size() + SPARE_PASSES) {
        ADD_FAILURE() << "the loop did not end; closing the window";
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);
    }
    return __real__Z10event_pumpv();
}
