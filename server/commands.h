// The commands of tevrin-server. Each takes the words after its own name and returns
// the exit status: 0 done, 1 failed (the reason on standard error), 2 wrong usage.
#pragma once

int cmd_serve(int argc, char** argv);
int cmd_user(int argc, char** argv);

extern const char* const USAGE;
