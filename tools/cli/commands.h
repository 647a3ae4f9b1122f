// The headless commands of tevrin-cli. Each takes the arguments after its own name and
// returns the process exit status: 0 success, 2 bad usage or bad input, 1 other failure.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

int cmd_elements(const Args& args);
int cmd_run(const Args& args);
int cmd_info(const Args& args);
int cmd_thumb(const Args& args);
int cmd_specimen(const Args& args);
int cmd_bench(const Args& args);
int cmd_fetch(const Args& args);

// Prints "tevrin-cli: <message>" on the error stream as one short line (outside text
// in it escaped and cut, see tools/cli/quote.h).
void print_error(const std::string& message);

// Prints "tevrin-cli: <message>" on the error stream and returns 2.
int usage_error(const std::string& message);

// Prints "tevrin-cli: <path>: <meaning>" on the error stream and returns 2 (an input
// file that cannot be read or is refused).
int store_input_error(const std::string& path, const char* meaning);
