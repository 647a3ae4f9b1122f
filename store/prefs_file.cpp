// The preferences file's string field (see store/prefs_file.h).
#include "store/prefs_file.h"

#include <cstring>

bool write_pstring(std::FILE* f, const char* text) {
    std::size_t n = std::strlen(text);
    if (n > 0xFFFF) n = 0xFFFF;
    // A length of 300 is stored as the bytes 44 and 1, since 44 + 1 * 256 = 300.
    const unsigned char length[2] = {static_cast<unsigned char>(n & 0xFF),
                                     static_cast<unsigned char>(n >> 8)};
    return std::fwrite(length, 1, 2, f) == 2 && std::fwrite(text, 1, n, f) == n;
}

bool read_pstring(std::FILE* f, char* buffer, int limit) {
    buffer[0] = 0;
    unsigned char length[2];
    if (std::fread(length, 1, 2, f) != 2) return false;
    const int n = length[0] | (length[1] << 8);
    // A refused string leaves the stream just past its length, the text unread, so a following
    // field cannot be read from there.
    if (n > limit) return false;
    if (std::fread(buffer, 1, static_cast<std::size_t>(n), f) != static_cast<std::size_t>(n)) {
        buffer[0] = 0;
        return false;
    }
    buffer[n] = 0;
    return true;
}
