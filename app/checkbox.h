// Checkbox: a 12 x 12 square that toggles on a fresh press inside it.
#pragma once

#include <cstdint>

constexpr int CHECKBOX_TICK_GLYPH = 0xCF;

struct CheckBox {
    int32_t x;       // left edge, framebuffer pixels
    int32_t y;       // top edge
    int32_t hover;   // the cursor is over it
    int32_t ticked;  // 0 or 1
};
static_assert(sizeof(CheckBox) == 16);

void checkbox_draw(uint32_t* buf, const CheckBox* box);

// mx, my in framebuffer pixels; `now` and `before` are the button masks of this pass and
// the previous one, so that a held button toggles only once.
void checkbox_handle(int mx, int my, int now, int before, CheckBox* box);
