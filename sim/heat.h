// Heat exchange with the eight neighbours and the temperature-driven changes of element
// (the phase rules), URAN heating under pressure, the LAVA life and the temperature
// clamp. One call per particle step, outside compatibility mode.
#pragma once

#include "sim/step_context.h"

// Runs only when R(250) is below the heat conductivity of c.t; then the particle and its
// counted neighbours take their mean temperature (c.pt), the first matching phase rule
// changes the element (c.t follows), and the temperature is clamped to -273..3500.
void heat_step(StepContext& c);
