// Reading a screenshot for the real-window test helpers: a binary PPM (P6) of maxval
// 255, whole, into memory.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct PpmImage {
    long width = 0, height = 0;
    std::vector<unsigned char> rgb;  // width * height * 3 bytes, rows top to bottom

    // The channels of pixel (x, y), which must lie inside.
    const unsigned char* at(long x, long y) const { return &rgb[static_cast<size_t>((y * width + x) * 3)]; }
};

namespace ppm_detail {

// The next header number, skipping white space and comments; -1 when there is none.
inline long header_number(std::FILE* f) {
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

}  // namespace ppm_detail

// Reads the picture; false with a reason in `error` when the file cannot be opened, is
// not a binary PPM of maxval 255, or is cut short.
inline bool read_ppm_image(const char* path, PpmImage& image, std::string& error) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        error = std::string("cannot open ") + path;
        return false;
    }
    const bool magic = std::fgetc(f) == 'P' && std::fgetc(f) == '6';
    image.width = magic ? ppm_detail::header_number(f) : -1;
    image.height = image.width > 0 ? ppm_detail::header_number(f) : -1;
    const long maxval = image.height > 0 ? ppm_detail::header_number(f) : -1;
    if (image.width <= 0 || image.height <= 0 || maxval != 255) {
        std::fclose(f);
        error = std::string(path) + " is not a binary PPM with maxval 255";
        return false;
    }
    image.rgb.resize(static_cast<size_t>(image.width * image.height * 3));
    const size_t got = std::fread(image.rgb.data(), 1, image.rgb.size(), f);
    std::fclose(f);
    if (got != image.rgb.size()) {
        error = std::string(path) + " is cut short";
        return false;
    }
    return true;
}
