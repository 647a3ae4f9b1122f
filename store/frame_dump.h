// Frame dumps: the P key saves the world area as "frame%04d.ppm" in the data folder.
#pragma once

#include <cstdint>

extern int frame_dump_counter;  // numbers the frame dumps, from 0, never reset

// Writes the next "frame%04d.ppm" (flushed and renamed into place, never through a link
// or into a FIFO of that name) and advances the counter; a file that cannot be written
// leaves the counter unchanged.
void dump_ppm(const uint32_t* pixels, int w, int h, int stride);
