#include "gfx/ppm.h"

#include <cstdio>

int frame_dump_counter = 0;

int write_ppm(const char* path, const uint32_t* pixels, int w, int h, int stride) {
    constexpr int MAX_WIDTH = 4096;  // the row buffer below
    if (w < 0 || h < 0 || w > MAX_WIDTH) return 0;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return 0;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    bool ok = true;
    unsigned char row[3 * MAX_WIDTH];
    for (int y = 0; y < h && ok; ++y) {
        const uint32_t* src = pixels + static_cast<long>(y) * stride;
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<unsigned char>(src[x] >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(src[x] >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(src[x]);
        }
        ok = std::fwrite(row, 3, static_cast<size_t>(w), f) == static_cast<size_t>(w);
    }
    if (std::fclose(f) != 0) ok = false;
    return ok ? 1 : 0;
}

void dump_ppm(const uint32_t* pixels, int w, int h, int stride) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%04d.ppm", frame_dump_counter);
    if (write_ppm(name, pixels, w, h, stride)) ++frame_dump_counter;
}
