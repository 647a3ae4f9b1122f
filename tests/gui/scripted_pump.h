// A scripted event pump for tests of loops that pump the event queue dry on every pass
// (the blocking dialogs, the main loop with a dialog inside a pass): the GUI test binary
// is linked with --wrap for event_pump, and while a script is armed the wrapper queues
// the events of stage i just before the i-th real pump. Disarmed, it only forwards.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <vector>

using Stage = std::vector<SDL_Event>;

extern bool script_armed;                        // off: the wrapper only forwards
extern std::vector<Stage> script;                // events queued before pump call i
extern std::function<void(size_t)> before_pass;  // optional check run before pump call i
extern size_t pump_calls;                        // pump calls since the script was armed

// After the script's stages and this many more pumps the wrapper gives up: it reports a
// failure and queues a window-close request, which ends any loop.
constexpr size_t SPARE_PASSES = 50;

// Arms a script from pump call 0 on; disarm() forgets it.
void arm_script(std::vector<Stage> stages);
void disarm_script();
