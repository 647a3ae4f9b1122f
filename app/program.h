// Program entry: start-up in its fixed order, then the main loop until quit.
#pragma once

int run_program(int argc, char** argv);
