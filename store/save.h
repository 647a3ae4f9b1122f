// The one binary format of worlds and world rectangles ("fuC"): online saves, stamps,
// the clipboard and the reload copy. save_encode turns a rectangle of the world into
// bytes, save_decode writes bytes back into the world (replacing it or pasting at an
// offset), save_preview draws bytes into a small picture without touching the world.
// A save is outside data: every read is bounds-checked and failures are result codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// save_decode results.
constexpr int SAVE_OK = 0;
constexpr int SAVE_DAMAGED = 1;           // damaged or unreadable
constexpr int SAVE_TOO_NEW = 2;           // written by a newer version of the format
constexpr int SAVE_DOES_NOT_FIT = 3;      // wrong cell size or larger than the world
constexpr int SAVE_UNREADABLE_FILE = -1;  // file helpers only: cannot open or read the file

constexpr int SAVE_VERSION = 41;              // the version this program writes
constexpr std::size_t SAVE_HEADER_SIZE = 12;  // magic, flags, version, sizes, body length
constexpr std::size_t SAVE_MIN_LENGTH = 16;   // shorter inputs are damaged
constexpr uint32_t SAVE_MAX_BODY = 1693312;   // the largest body the builder can write

// Builds the save of the world rectangle x, y, w, h (pixels; origin snapped down to
// cells, size up). Returns the bytes, or an empty vector when the snapped rectangle is
// empty or not inside the world, or when memory or compression fails.
std::vector<uint8_t> save_encode(int x, int y, int w, int h);

// Reads a save into the world. replace != 0 clears the world first (use x = y = 0);
// replace == 0 pastes at pixel offset (x, y), moved inside the world if it sticks out.
// Returns SAVE_OK, SAVE_DAMAGED, SAVE_TOO_NEW or SAVE_DOES_NOT_FIT. The particle map and
// free list are consistent again when it returns.
int save_decode(const uint8_t* data, std::size_t length, int replace, int x, int y);

// A save's picture: width x height pixels of 0x00RRGGBB, row-major, black where nothing
// is drawn. width == 0 (and no pixels) means the save could not be drawn.
struct SavePreview {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

SavePreview save_preview(const uint8_t* data, std::size_t length);

// A short English text for a result code.
const char* save_result_text(int result);
