// Whether uploaded bytes are a save and a thumbnail the program can open. The check
// reads only the bytes (the project's own readers, without the world's global state),
// so uploads may be checked on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int UPLOAD_OK = 0;
constexpr int UPLOAD_SAVE_DAMAGED = 1;   // not a save that loads (damaged, too new, too large a world)
constexpr int UPLOAD_THUMB_DAMAGED = 2;  // not a compressed thumbnail that draws
constexpr int UPLOAD_TOO_LARGE = 3;      // beyond the caps below

constexpr std::size_t MAX_SAVE_BYTES = 2u << 20;
constexpr std::size_t MAX_THUMB_BYTES = 256u << 10;

int check_upload(const std::vector<uint8_t>& save, const std::vector<uint8_t>& thumb);
