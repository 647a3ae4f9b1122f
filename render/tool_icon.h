// The faces of the element-menu buttons.
#pragma once

#include <cstdint>

// Paints the 26 x 14 face of a menu button for an element, wall tool or pseudo-tool
// at columns x+1..x+26, rows y+1..y+14. Returns 26.
int draw_tool_icon(uint32_t* buf, int x, int y, int tool, uint32_t colour);
