// Reading and writing save files.
#include "store/save_file.h"

#include "sim/world.h"
#include "store/safe_file.h"
#include "store/save.h"

bool read_file_bytes(const char* path, std::vector<uint8_t>& bytes, std::size_t limit) {
    return input_read(path, bytes, limit) == FILE_OK;
}

bool write_file_bytes(const char* path, const std::vector<uint8_t>& bytes) {
    return file_write(path, bytes, PATH_USER) == FILE_OK;
}

int save_load_file(const char* path) {
    std::vector<uint8_t> bytes;
    if (!read_file_bytes(path, bytes)) return SAVE_UNREADABLE_FILE;
    // The world is cleared inside save_decode, and only after the header and body have passed its
    // checks.
    return save_decode(bytes.data(), bytes.size(), 1, 0, 0);
}

bool save_write_file(const char* path) {
    std::vector<uint8_t> bytes = save_encode(0, 0, SIM_W, SIM_H);
    // An empty vector means that encoding failed; testing it first keeps an existing file from
    // being replaced by an empty one.
    return !bytes.empty() && write_file_bytes(path, bytes);
}
