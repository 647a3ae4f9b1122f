// The last step of every particle's update: drawing it into the framebuffer for the
// current display mode, after removing a particle that lies in the world's border.
#pragma once

#include <cstdint>

// Removes particle `index` when its pixel lies outside x 4..607, y 4..379 (also while
// paused) and draws nothing then; otherwise draws it into fb (626 pixels per row). A
// particle whose type is 0 is neither removed nor drawn. fb may be null: nothing is
// drawn, but the state the drawing keeps still changes (the ACID life clamp and
// stickman_present).
void draw_particle(uint32_t* fb, int index);
