// Test helper: a sign written straight into the sign table.
#pragma once

#include <cstring>

#include "sim/world.h"

// Fills slot `slot` of the sign table: position, justification and `text`, cut to fit.
inline void put_sign(int slot, int x, int y, int justify, const char* text) {
    SignRecord& s = sign_table[slot];
    s.x = x;
    s.y = y;
    s.justify = justify;
    std::memset(s.text, 0, sizeof s.text);
    std::strncpy(s.text, text, sizeof s.text - 1);
}
