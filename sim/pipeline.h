// The per-particle pass: updates and draws every particle in slot order.
#pragma once

#include <cstdint>

// Visits slots first, first + step, ... below MAX_PARTICLES + first.
void step_particles(uint32_t* fb, int first, int step);
