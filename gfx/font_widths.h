// The pen advance of every glyph of the built-in font, by code. Interface layout all
// over the program is computed from these widths, so the glyph art must match them;
// the font compiler (tools/fontc) rejects any glyph of another width.
#pragma once

#include <cstdint>

// clang-format off
inline constexpr uint8_t FONT_WIDTHS[256] = {
    5, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 0x00
    9, 10, 10, 10, 5, 10, 10, 5, 5, 5, 5, 5, 5, 5, 5, 5,            // 0x10
    5, 3, 5, 6, 6, 7, 6, 3, 4, 4, 6, 6, 4, 5, 3, 6,                 // 0x20
    6, 5, 6, 6, 6, 6, 6, 6, 6, 6, 3, 4, 6, 6, 6, 6,                 // 0x30
    8, 6, 6, 6, 6, 6, 6, 6, 6, 4, 6, 7, 6, 8, 7, 7,                 // 0x40
    6, 7, 6, 6, 6, 7, 6, 8, 7, 6, 7, 4, 5, 4, 4, 6,                 // 0x50
    3, 5, 5, 5, 5, 5, 4, 5, 5, 4, 4, 5, 4, 6, 5, 5,                 // 0x60
    5, 5, 3, 5, 4, 5, 5, 6, 5, 5, 5, 4, 2, 4, 6, 4,                 // 0x70
    8, 12, 12, 10, 12, 10, 10, 10, 10, 10, 10, 10, 12, 6, 10, 10,   // 0x80
    10, 10, 8, 11, 11, 12, 12, 9, 9, 9, 9, 9, 9, 9, 9, 9,           // 0x90
    9, 9, 10, 11, 11, 8, 10, 10, 10, 10, 9, 4, 3, 3, 5, 5,          // 0xA0
    5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 3, 5, 6, 6, 10,                // 0xB0
    6, 6, 6, 5, 6, 6, 8, 6, 6, 6, 6, 6, 8, 6, 6, 6,                 // 0xC0
    5, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 5, 6, 7, 6,                 // 0xD0
    6, 5, 5, 5, 6, 7, 6, 6, 6, 6, 6, 6, 7, 5, 6, 6,                 // 0xE0
    6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 5, 6, 4, 5, 7, 5,                 // 0xF0
};
// clang-format on

// Bytes of one glyph record: the width byte and 10 rows of 2-bit coverage.
constexpr int font_record_size(int width) { return 1 + (width * 10 + 3) / 4; }

constexpr int font_blob_size() {
    int n = 0;
    for (uint8_t w : FONT_WIDTHS) n += font_record_size(w);
    return n;
}
static_assert(font_blob_size() == 4523);
