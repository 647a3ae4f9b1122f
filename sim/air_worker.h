// The air work of a frame (edge damping, the clearing at walls and, unless paused, the
// air step; air.h) on a thread of its own, beside the first part of the frame. The air
// work reads the walls, their charges and the fans, writes only the air grids and draws
// no random numbers; meanwhile the caller may run only what touches none of those (the
// background of a display mode that does not show the air, the map rebuild), and waits
// with air_work_end before anything reads the air or changes a wall charge. The frame
// then comes out exactly as with the calls one after the other.
#pragma once

// Starts the air work; `step`: also the air step. On a machine with one processor the
// work is done here and now.
void air_work_begin(bool step);

// Returns once the air work started last is done (at once if it already is).
void air_work_end();
