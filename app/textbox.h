// One-line text entry box: a plain record owned by the screen that shows it, drawn and
// fed with the mouse and the latest key once per pass of that screen's loop.
#pragma once

#include <cstdint>

constexpr int TEXTBOX_CAPACITY = 256;  // bytes of text, terminating NUL included
constexpr int TEXTBOX_CLEAR_GLYPH = 0xAA;
constexpr int TEXTBOX_MASK_GLYPH = 0x8D;

// The owner sets every field before first use (usually cursor = length of the text).
struct TextBox {
    int32_t x;                    // left edge of the text, framebuffer pixels
    int32_t y;                    // top of the text
    int32_t width;                // width of the box; the clear button sits at its right end
    int32_t left_margin;          // a click this many pixels left of x still focuses the box
    char text[TEXTBOX_CAPACITY];  // NUL-terminated CP1251: printable ASCII and А..я only
    const char* placeholder;      // grey hint while empty and unfocused; not owned, may be null
    int32_t focused;              // 1 while the box takes keys
    int32_t cursor;               // caret position, 0..length of text
    int32_t masked;               // 1: every character is shown as the mask glyph (passwords)
};

// Draws the text (or the placeholder), the clear button and, when focused, the caret.
void textbox_draw(uint32_t* buf, const TextBox* box);

// Focus and caret from the mouse (mx, my in framebuffer pixels, `buttons` held now),
// then the key of this pass from last_key / last_unicode / key_mods.
void textbox_handle(int mx, int my, int buttons, TextBox* box);
