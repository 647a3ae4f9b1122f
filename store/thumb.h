// Thumbnails: a whole-world picture that stores per pixel which element is there (or
// that a wall is), 612 x 384 bytes, optionally bzip2-compressed behind an 8-byte
// header. thumb_render averages blocks of it into colours at any integer scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t THUMB_RAW_SIZE = 235008;  // SIM_W x SIM_H bytes
constexpr std::size_t THUMB_HEADER_SIZE = 8;
constexpr std::size_t THUMB_COMPRESSED_BUFFER = 237967;  // header + the compressor's room
constexpr uint8_t THUMB_MAGIC[4] = {0x53, 0x68, 0x49, 0x74};
constexpr uint8_t THUMB_WALL = 255;  // raw byte of a pixel in a wall cell

// thumb_render results.
constexpr int THUMB_OK = 0;
constexpr int THUMB_DAMAGED = 1;
constexpr int THUMB_TOO_NEW = 2;     // written with more element types than we know
constexpr int THUMB_WRONG_GRID = 3;  // cell size or grid differ

// The thumbnail of the current world: the raw 235008 bytes, or with `compress` the
// header and bzip2 stream. Empty when memory or compression fails.
std::vector<uint8_t> thumb_encode(bool compress);

// Draws a thumbnail (raw, or compressed when `compressed`) into `target`, a 32-bit
// 626 x 424 image such as the framebuffer, as trunc(612 / scale) x trunc(384 / scale)
// pixels with the top-left corner at (x, y); pixels off the target are skipped.
// Returns THUMB_OK, THUMB_DAMAGED, THUMB_TOO_NEW or THUMB_WRONG_GRID; a scale below 1
// or no target draws nothing and gives THUMB_DAMAGED.
int thumb_render(const uint8_t* data, std::size_t length, bool compressed, uint32_t* target, int x, int y,
                 int scale);
