// Placeholder particle pass.
#include "sim/pipeline.h"

void step_particles(uint32_t*, int, int) {}
