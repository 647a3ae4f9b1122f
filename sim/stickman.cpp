// The stick figure. Not yet filled in: the body moves as a plain particle and no figure
// is drawn.
#include "sim/stickman.h"

void stickman_update(StepContext&) {}
void draw_stickman(uint32_t*, int, int, int, uint32_t, uint32_t) {}
