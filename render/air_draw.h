// Pictures of the air field: the backgrounds of the velocity and pressure display
// modes and the streamlines from the WALL_STREAM cells.
#pragma once

#include <cstdint>

void air_draw(uint32_t* fb);          // background of display modes 0 and 1
void draw_streamlines(uint32_t* fb);  // one streamline per WALL_STREAM cell
