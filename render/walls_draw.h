// The wall pass of the frame step.
#pragma once

#include <cstdint>

// Draws every wall cell, marks the particle map at particle-stopping walls, feeds the
// glow from charged walls and, unless paused, lowers every non-zero wall charge by 1.
void draw_walls(uint32_t* fb);
