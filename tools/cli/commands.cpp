// Helpers shared by the tevrin-cli commands.
#include "tools/cli/commands.h"

#include <cstdio>

int usage_error(const std::string& message) {
    std::fprintf(stderr, "tevrin-cli: %s\n", message.c_str());
    return 2;
}

int store_input_error(const std::string& path, const char* meaning) {
    std::fprintf(stderr, "tevrin-cli: %s: %s\n", path.c_str(), meaning);
    return 2;
}
