// Saves and thumbnails as files: reading a whole file with a size limit, loading a
// save file into the world and writing the whole world as a save file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/save.h"

// Files larger than this are not read: no save or thumbnail comes anywhere near it.
constexpr std::size_t MAX_INPUT_FILE = 64u << 20;

// Reads the whole file the user named into `bytes` (links followed, pipes read as
// streams). False when it cannot be opened or read, or is larger than `limit` bytes.
bool read_file_bytes(const char* path, std::vector<uint8_t>& bytes, std::size_t limit = MAX_INPUT_FILE);

// Writes `bytes` to the file the user named, replacing it in one step (see
// store/safe_file.h; a link, FIFO, device or folder of the name is refused). False on
// any failure.
bool write_file_bytes(const char* path, const std::vector<uint8_t>& bytes);

// Opens a save file into the world (replace mode). Returns a save_decode result, or
// SAVE_UNREADABLE_FILE (world untouched).
int save_load_file(const char* path);

// Writes the save of the whole world to the file. False when encoding or writing fails.
bool save_write_file(const char* path);
