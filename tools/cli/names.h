// Names that tevrin-cli accepts for elements, wall codes and tools.
#pragma once

#include <string_view>

// The element id of a table name ("WATR", "C-4"), or -1. The empty name of id 0 is
// not matched; the eraser is the tool "ERASE".
int element_by_name(std::string_view name);

// The wall code of a name "WALL_NONE" .. "WALL_GAS", or -1.
int wall_code_by_name(std::string_view name);
// The name of a wall code 0..13, or "" for any other value.
std::string_view wall_code_name(int code);

// The tool id of a name: an element name, a wall-code name (the wall tool that paints
// that code; "WALL_NONE" is the wall eraser 130), "AIR", "HEAT", "COOL", "VAC",
// "ERASE"; or -1.
int tool_by_name(std::string_view name);

// True for the tool ids a paint operation takes: elements and the eraser 0..57, the
// wall tools and pseudo-tools 122..140 except the sign tool 126.
bool is_paint_tool(int id);
