// Binary PPM images: the frame dumps of the P key and the runner's pictures.
#pragma once

#include <cstdint>

// Writes w x h pixels (row stride `stride`, 0x00RRGGBB) as a binary PPM file.
// Returns 1 on success, 0 if the file cannot be written.
int write_ppm(const char* path, const uint32_t* pixels, int w, int h, int stride);

extern int frame_dump_counter;  // numbers the frame dumps, from 0, never reset

// Writes the next "frame%04d.ppm" in the working directory and advances the counter;
// a file that cannot be created leaves the counter unchanged.
void dump_ppm(const uint32_t* pixels, int w, int h, int stride);
