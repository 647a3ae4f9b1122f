// Test helper: counts the pixels of a binary PPM (P6, maxval 255) inside a rectangle
// whose colour lies within a tolerance of a given colour (per channel).
// Usage: count_pixels FILE X Y W H RRGGBB TOLERANCE
// Prints the count. Exit status 0 on success, 1 when the file cannot be read, 2 on bad
// usage. The part of the rectangle outside the image is not counted.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/gui/ppm_image.h"

namespace {

bool parse(const char* s, long& v, int base = 10) {
    char* end = nullptr;
    v = std::strtol(s, &end, base);
    return *s && *end == '\0';
}

int channel_distance(int a, int b) { return a > b ? a - b : b - a; }

}  // namespace

int main(int argc, char** argv) {
    long x0, y0, w, h, colour, tolerance;
    if (argc != 8 || !parse(argv[2], x0) || !parse(argv[3], y0) || !parse(argv[4], w) || !parse(argv[5], h) ||
        !parse(argv[6], colour, 16) || !parse(argv[7], tolerance)) {
        std::fprintf(stderr, "usage: count_pixels FILE X Y W H RRGGBB TOLERANCE\n");
        return 2;
    }
    PpmImage image;
    std::string error;
    if (!read_ppm_image(argv[1], image, error)) {
        std::fprintf(stderr, "count_pixels: %s\n", error.c_str());
        return 1;
    }
    const int want[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                         static_cast<int>(colour & 0xFF)};
    long count = 0;
    for (long y = y0; y < y0 + h; ++y) {
        for (long x = x0; x < x0 + w; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const unsigned char* p = image.at(x, y);
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && channel_distance(p[c], want[c]) <= tolerance;
            count += near;
        }
    }
    std::printf("%ld\n", count);
    return 0;
}
