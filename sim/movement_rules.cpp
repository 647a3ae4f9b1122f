// Placeholder movement rule.
#include "sim/movement_rules.h"

int attempt_move(int, int, int, int, int) { return 0; }
