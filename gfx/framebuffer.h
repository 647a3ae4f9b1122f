// The framebuffer everything is drawn into: 626 x 424 pixels of 0x00RRGGBB, row by
// row, the world in the top-left 612 x 384 with the menu strip right of it and the
// toolbar below.
#pragma once

constexpr int SCREEN_W = 626;  // framebuffer width: world + menu strip
constexpr int SCREEN_H = 424;  // framebuffer height: world + toolbar
