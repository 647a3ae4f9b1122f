/*
 * Encodes pixels as PPM and writes them under the current number, replacing an earlier run's file
 * of that name.
 */
#include "store/frame_dump.h"

#include <cstdio>

#include "gfx/ppm.h"
#include "store/safe_file.h"

int frame_dump_counter = 0;

void dump_ppm(const uint32_t* pixels, int w, int h, int stride) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%04d.ppm", frame_dump_counter);
    if (file_write(name, ppm_encode(pixels, w, h, stride), PATH_DATA) == FILE_OK) ++frame_dump_counter;
}
