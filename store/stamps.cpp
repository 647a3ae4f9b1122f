// The stamp library: the index file, the stamp files, the in-memory list with its
// previews, and storing, loading (which moves a stamp to the front) and deleting.
#include "store/stamps.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "store/safe_file.h"
#include "store/save.h"

StampEntry stamp_list[STAMP_MAX];
int stamps_used = 0;

namespace {

int64_t system_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

// Names tried for one stamp before giving up: taken names are skipped.
constexpr int NAME_TRIES = 4096;
// An index longer than this is not ours; only its first STAMP_MAX records count anyway.
constexpr std::size_t INDEX_FILE_MAX = 1u << 20;

int64_t name_second = -1;  // the second of the last name made
int64_t name_counter = 0;  // names made in that second, minus one

// "stamps/<name>.stm"; the name has been checked, so the path stays in the folder.
void stamp_path(const char* name, char* path, std::size_t size) {
    std::snprintf(path, size, "%s/%.*s.stm", STAMP_DIR, STAMP_NAME_LENGTH, name);
}

// The first name to try for a new stamp, as a 40-bit number: the clock's seconds (low
// 32 bits) and the count of names made before in that second. A count past 0xFF carries
// into the seconds, which is the next free name after the second's last one.
uint64_t first_name_number() {
    const int64_t now = stamp_clock();
    if (now != name_second) {
        name_second = now;
        name_counter = 0;
    } else {
        ++name_counter;
    }
    return (static_cast<uint64_t>(static_cast<uint32_t>(now)) << 8) + static_cast<uint64_t>(name_counter);
}

void name_text(uint64_t number, char* name) {
    std::snprintf(name, STAMP_NAME_LENGTH + 1, "%010" PRIx64, static_cast<uint64_t>(number & 0xFFFFFFFFFFull));
}

bool name_listed(const char* name) {
    for (const StampEntry& e : stamp_list)
        if (std::strncmp(e.name, name, STAMP_NAME_LENGTH + 1) == 0) return true;
    return false;
}

void clear_entry(StampEntry& e) { std::memset(&e, 0, sizeof e); }

void set_preview(StampEntry& e, const std::vector<uint8_t>& bytes) {
    e.thumb_w = e.thumb_h = 0;
    const SavePreview picture = save_preview(bytes.data(), bytes.size());
    if (picture.width <= 0 || picture.height <= 0) return;
    stamp_shrink(picture.pixels.data(), picture.width, picture.height, e.thumb, e.thumb_w, e.thumb_h);
}

bool read_stamp_file(const char* name, std::vector<uint8_t>& bytes) {
    char path[64];
    stamp_path(name, path, sizeof path);
    return file_read(path, bytes, STAMP_FILE_MAX, PATH_DATA) == FILE_OK;
}

// The preview of an entry from its file; none when the file is missing or unreadable.
void make_preview(StampEntry& e) {
    e.thumb_w = e.thumb_h = 0;
    std::vector<uint8_t> bytes;
    if (read_stamp_file(e.name, bytes)) set_preview(e, bytes);
}

// The names of the list in order, up to the first unused entry, deleted ones left out.
// The new index replaces the old one in one step: a crash never empties the library.
bool write_index() {
    char records[STAMP_MAX * STAMP_NAME_LENGTH];
    std::size_t length = 0;
    for (const StampEntry& e : stamp_list) {
        if (!e.name[0]) break;
        if (e.deleted) continue;
        std::memcpy(records + length, e.name, STAMP_NAME_LENGTH);
        length += STAMP_NAME_LENGTH;
    }
    return file_write(STAMP_INDEX_PATH, records, length, PATH_DATA) == FILE_OK;
}

// Writes the stamp under the first name from the clock that is neither listed nor on
// disk. False when it cannot be written.
bool write_new_stamp(const std::vector<uint8_t>& bytes, char* name) {
    uint64_t number = first_name_number();
    for (int tries = 0; tries < NAME_TRIES; ++tries, ++number) {
        name_text(number, name);
        if (name_listed(name)) continue;
        char path[64];
        stamp_path(name, path, sizeof path);
        const int result = file_write(path, bytes, PATH_DATA, WRITE_NO_REPLACE);
        if (result == FILE_EXISTS) continue;
        if (result != FILE_OK) return false;
        name_counter += tries;  // the next name of this second comes after this one
        return true;
    }
    return false;
}

// Entry `index` to the front; the entries before it move one place down.
void move_to_front(int index) {
    static StampEntry moved;  // too large for the stack
    moved = stamp_list[index];
    std::move_backward(stamp_list, stamp_list + index, stamp_list + index + 1);
    stamp_list[0] = moved;
}

bool valid_index(int index) { return index >= 0 && index < STAMP_MAX && stamp_list[index].name[0]; }

}  // namespace

int64_t (*stamp_clock)() = system_seconds;

bool stamp_name_valid(const char* name, std::size_t length) {
    if (!name || length != static_cast<std::size_t>(STAMP_NAME_LENGTH)) return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

void stamp_index_load() {
    for (StampEntry& e : stamp_list) clear_entry(e);
    stamps_used = 0;

    // A link, FIFO, device or folder in the index's place is no index: an empty library.
    std::vector<uint8_t> bytes;
    if (file_read(STAMP_INDEX_PATH, bytes, INDEX_FILE_MAX, PATH_DATA) != FILE_OK) return;
    const char* records = reinterpret_cast<const char*>(bytes.data());
    const std::size_t length = std::min(bytes.size(), static_cast<std::size_t>(STAMP_MAX * STAMP_NAME_LENGTH));

    // A trailing partial record is ignored; a record that is not one of our names is
    // skipped (it could otherwise name a path outside the folder).
    for (std::size_t at = 0; at + STAMP_NAME_LENGTH <= length; at += STAMP_NAME_LENGTH) {
        const char* record = records + at;
        if (record[0] == 0) break;
        if (!stamp_name_valid(record, STAMP_NAME_LENGTH)) continue;
        StampEntry& e = stamp_list[stamps_used++];
        std::memcpy(e.name, record, STAMP_NAME_LENGTH);
        e.name[STAMP_NAME_LENGTH] = 0;
        make_preview(e);
    }
}

int stamp_store(int x, int y, int w, int h) {
    const std::vector<uint8_t> bytes = save_encode(x, y, w, h);
    if (bytes.empty()) return 0;
    // A link or anything else named "stamps" is not the folder: nothing is written.
    if (folder_make(STAMP_DIR, PATH_DATA) != FILE_OK) return 0;
    char name[STAMP_NAME_LENGTH + 1];
    if (!write_new_stamp(bytes, name)) return 0;

    // The oldest entry falls off the end when the library is full; its file stays.
    std::move_backward(stamp_list, stamp_list + STAMP_MAX - 1, stamp_list + STAMP_MAX);
    StampEntry& e = stamp_list[0];
    clear_entry(e);
    stamps_used = std::min(stamps_used + 1, STAMP_MAX);
    std::memcpy(e.name, name, sizeof e.name);
    set_preview(e, bytes);  // the bytes just written, without reading them back
    write_index();
    return 1;
}

std::vector<uint8_t> stamp_fetch(int index) {
    if (!valid_index(index) || stamp_list[index].thumb_w == 0) return {};
    std::vector<uint8_t> bytes;
    if (!read_stamp_file(stamp_list[index].name, bytes)) return {};
    if (index > 0) {
        move_to_front(index);
        write_index();
    }
    return bytes;
}

void stamp_delete(int index) {
    if (!valid_index(index)) return;
    stamp_list[index].deleted = 1;
    if (!write_index()) {
        // The list follows what the index on disk says.
        stamp_index_load();
        return;
    }
    std::move(stamp_list + index + 1, stamp_list + STAMP_MAX, stamp_list + index);
    clear_entry(stamp_list[STAMP_MAX - 1]);
    stamps_used = std::max(stamps_used - 1, 0);
}

void stamp_library_reset() {
    for (StampEntry& e : stamp_list) clear_entry(e);
    stamps_used = 0;
    name_second = -1;
    name_counter = 0;
}
