// Signs: framed text labels pinned to world points (sign_table in sim/world.h), drawn
// every pass beside their anchors with a short leader line. The texts "{p}" and "{t}"
// are live probes of the anchor's air pressure and particle temperature.
#pragma once

#include <cstdint>

// A sign's label rectangle in framebuffer pixels; the outline covers x0..x0+w, y0..y0+h.
struct SignBox {
    int x0;
    int y0;
    int w;
    int h;
};

// Slot i (0..MAX_SIGNS-1) is in use: its text is not empty.
bool sign_in_use(int i);

// Slot i is in use and its anchor lies in the world: it is drawn and can be clicked.
// Saves and the editor make no other anchors; a stray one is left alone.
bool sign_shown(int i);

// The label rectangle of slot i: beside the anchor by its justification, below anchors
// near the top edge (y < 19) and above all others.
SignBox sign_box(int i);

// Loop step: every shown sign, clipped to the buffer.
void draw_signs(uint32_t* buf);

// A 15 x 15 button showing one glyph: black on white when active, white framed otherwise.
void draw_glyph_button(uint32_t* buf, int x, int y, int code, int active);
