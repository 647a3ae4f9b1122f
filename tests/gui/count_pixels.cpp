// Test helper: counts the pixels of a binary PPM (P6, maxval 255) inside a rectangle
// whose colour lies within a tolerance of a given colour (per channel).
// Usage: count_pixels FILE X Y W H RRGGBB TOLERANCE
// Prints the count. Exit status 0 on success, 1 when the file cannot be read, 2 on bad
// usage. The part of the rectangle outside the image is not counted.
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The next header number, skipping white space and comments; -1 when there is none.
long header_number(std::FILE* f) {
    int c = std::fgetc(f);
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '#') {
        if (c == '#')
            while (c != '\n' && c != EOF) c = std::fgetc(f);
        c = std::fgetc(f);
    }
    long v = -1;
    while (c >= '0' && c <= '9') {
        v = (v < 0 ? 0 : v * 10) + (c - '0');
        if (v > 100000) return -1;
        c = std::fgetc(f);
    }
    return v;  // the one white-space byte after the number has been read
}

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
    std::FILE* f = std::fopen(argv[1], "rb");
    if (!f) {
        std::fprintf(stderr, "count_pixels: cannot open %s\n", argv[1]);
        return 1;
    }
    const bool magic = std::fgetc(f) == 'P' && std::fgetc(f) == '6';
    const long iw = magic ? header_number(f) : -1;
    const long ih = iw > 0 ? header_number(f) : -1;
    const long maxval = ih > 0 ? header_number(f) : -1;
    if (iw <= 0 || ih <= 0 || maxval != 255) {
        std::fprintf(stderr, "count_pixels: %s is not a binary PPM with maxval 255\n", argv[1]);
        std::fclose(f);
        return 1;
    }
    std::vector<unsigned char> rgb(static_cast<size_t>(iw * ih * 3));
    const size_t got = std::fread(rgb.data(), 1, rgb.size(), f);
    std::fclose(f);
    if (got != rgb.size()) {
        std::fprintf(stderr, "count_pixels: %s is cut short\n", argv[1]);
        return 1;
    }
    const int want[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                         static_cast<int>(colour & 0xFF)};
    long count = 0;
    for (long y = y0; y < y0 + h; ++y) {
        for (long x = x0; x < x0 + w; ++x) {
            if (x < 0 || y < 0 || x >= iw || y >= ih) continue;
            const unsigned char* p = &rgb[static_cast<size_t>((y * iw + x) * 3)];
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && channel_distance(p[c], want[c]) <= tolerance;
            count += near;
        }
    }
    std::printf("%ld\n", count);
    return 0;
}
