// The runner's files: inputs read whole up to a limit, and outputs that appear only
// when all of them have been written. Output names are checked before any work is
// done: each must be absent or a regular file (a link, FIFO, device or folder of that
// name is refused, never written through), and no two may name the same file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "store/safe_file.h"

// The largest scene read: a whole world written by the runner is about 50 to 80 MiB.
constexpr std::size_t SCENE_FILE_MAX = 128u << 20;

// Checks the output names of one call. Returns 1, or 0 with error (bad usage, status 2).
int outputs_check(const std::vector<std::string>& paths, std::string& error);

// Writes every output or none (see store/safe_file.h). Returns 1, or 0 with error.
int outputs_write(const std::vector<FileOutput>& outputs, std::string& error);

// Reads a whole input file ("-" for standard input) of at most `limit` bytes. Returns 1,
// or 0 with error.
int read_file(const std::string& path, std::string& out, std::string& error, std::size_t limit = SCENE_FILE_MAX);
