// The runner's stick-figure controls: a list "FRAME:BITS,..." of control words that take
// effect before the pass of the given frame (frames counted from 0), as the arrow keys
// would set them in the program.
#pragma once

#include <string>
#include <vector>

struct ControlChange {
    int frame;  // 0.. ; strictly increasing along the list
    int bits;   // 0..15: 1 left, 2 right, 4 jump, 8 use
};

// Parses the option's text. False with error set ("'3:x': BITS must be a whole number
// in 0..15") on bad syntax, a negative frame, frames not in increasing order or bits
// outside 0..15.
bool parse_controls(const std::string& text, std::vector<ControlChange>& out, std::string& error);

// Makes `bits` the control word. When it releases left or right, the facing word takes
// the word before, as releasing the arrow key does in the program.
void apply_control(int bits);
