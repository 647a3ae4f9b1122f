// The event pump of the online screens' tests, which wait on a real service: the test
// binary wraps event_pump, and while steps are armed each pump call first looks at the
// current step; once its condition holds (no condition: at once) its events are queued
// and the next step becomes current, otherwise the pass waits a millisecond. A loop
// that has not used up its steps within the time limit gets a window-close request and
// the test a failure. Disarmed, the wrapper only forwards.
#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

struct Step {
    std::function<bool()> ready;  // nullptr: at once
    std::vector<SDL_Event> events;
};

// Arms the steps; `seconds` bounds the whole script.
void arm_steps(std::vector<Step> steps, int seconds = 30);
void disarm_steps();
// True when every step was used.
bool steps_done();
