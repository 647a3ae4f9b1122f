// Helpers shared by the tevrin-cli commands.
#include "tools/cli/commands.h"

#include <cstdio>

int usage_error(const std::string& message) {
    std::fprintf(stderr, "tevrin-cli: %s\n", message.c_str());
    return 2;
}
