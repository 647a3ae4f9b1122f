// Placeholder program.
#include "app/program.h"

int run_program(int, char**) { return 0; }
