// Helpers shared by the tevrin-cli commands.
#include "tools/cli/commands.h"

#include <cstdio>

#include "tools/cli/quote.h"

void print_error(const std::string& message) {
    std::fprintf(stderr, "tevrin-cli: %s\n", one_line(message).c_str());
}

int usage_error(const std::string& message) {
    print_error(message);
    return 2;
}

// Path and meaning are joined before print_error(), so one_line() handles them as a single text;
// the status is the same as usage_error()'s.
int store_input_error(const std::string& path, const char* meaning) {
    print_error(path + ": " + meaning);
    return 2;
}
