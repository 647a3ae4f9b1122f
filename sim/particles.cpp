// Placeholder particle operations.
#include "sim/particles.h"

int create_particle(int, int, int, int) { return -1; }
void remove_particle(int) {}
int nearest_particle(int, int) { return -1; }
