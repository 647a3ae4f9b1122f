// Reading and writing save files.
#include "store/save_file.h"

#include <cstdio>
#include <new>

#include "sim/world.h"
#include "store/save.h"

bool read_file_bytes(const char* path, std::vector<uint8_t>& bytes, std::size_t limit) {
    bytes.clear();
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bool ok = true;
    uint8_t chunk[65536];
    try {
        for (;;) {
            std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
            if (n > limit - bytes.size()) {
                ok = false;
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + n);
            if (n < sizeof chunk) {
                ok = !std::ferror(f);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    std::fclose(f);
    if (!ok) bytes.clear();
    return ok;
}

bool write_file_bytes(const char* path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    // An empty vector may have no data pointer at all, which fwrite must not be given.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

int save_load_file(const char* path) {
    std::vector<uint8_t> bytes;
    if (!read_file_bytes(path, bytes)) return SAVE_UNREADABLE_FILE;
    return save_decode(bytes.data(), bytes.size(), 1, 0, 0);
}

bool save_write_file(const char* path) {
    std::vector<uint8_t> bytes = save_encode(0, 0, SIM_W, SIM_H);
    return !bytes.empty() && write_file_bytes(path, bytes);
}
