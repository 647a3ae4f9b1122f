// Scripted input for modal loops under SDL's dummy video driver. A modal loop pumps
// the event queue dry on every pass, so a test cannot queue a whole press-hold-release
// sequence up front. The GUI test binary is linked with --wrap for event_pump: while a
// script is armed, the wrapper queues the events of the script's next stage just before
// each real pump, so stage i is exactly what pass i of the loop sees. Unarmed, it only
// forwards.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace pump_script {

using Stage = std::vector<SDL_Event>;

extern bool script_armed;                        // off: the wrapper only forwards
extern std::vector<Stage> script;                // events queued before pump call i
extern std::function<void(size_t)> before_pass;  // optional check run before pump call i
extern size_t pump_calls;

// Passes allowed past the end of the script; then the wrapper reports a failure and
// queues a window-close request, so that a loop that does not end cannot hang a test.
constexpr size_t SPARE_PASSES = 50;

}  // namespace pump_script
