// The stamp library: rectangles of the world kept as save files in the folder "stamps"
// of the working directory, listed most recent first in the index "stamps/stamps.def"
// (10-byte names, no header, at most STAMP_MAX), each with a small preview for the
// browser. The index and the stamp files are outside data: names that are not ten
// lowercase hex digits are skipped, so nothing read can name a file outside the folder.
// File errors are silent: a missing index is an empty library, a missing stamp file an
// entry without preview (neither shown nor loaded), an unwritable stamp is not added.
// A link, FIFO, device or folder where the folder, the index or a stamp file belongs
// counts as missing and is left alone. The index is replaced whole in one step, and a
// new stamp never takes a name that is listed or on disk: the next free name is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int STAMP_MAX = 120;         // entries in the library and the index
constexpr int STAMP_NAME_LENGTH = 10;  // "%08x%02x": seconds and a per-second counter
constexpr int STAMP_THUMB_W = 102;     // largest preview
constexpr int STAMP_THUMB_H = 64;
constexpr std::size_t STAMP_FILE_MAX = 4u << 20;  // larger files are not stamps

constexpr const char* STAMP_DIR = "stamps";
constexpr const char* STAMP_INDEX_PATH = "stamps/stamps.def";

struct StampEntry {
    char name[STAMP_NAME_LENGTH + 1];               // empty for an unused entry
    uint32_t thumb[STAMP_THUMB_W * STAMP_THUMB_H];  // preview, thumb_w x thumb_h, row-major
    int thumb_w, thumb_h;                           // 0 x 0: no preview
    int deleted;                                    // set just before the entry is dropped
};

extern StampEntry stamp_list[STAMP_MAX];  // index order, most recent first
extern int stamps_used;                   // names in the list

// The clock of stamp names, seconds since 1970 (tests put their own).
extern int64_t (*stamp_clock)();

// Clears the list, reads the index and makes the preview of every entry.
void stamp_index_load();

// Saves the world rectangle (pixels, snapped to cells as save_encode does) as a new
// stamp at the front, named "%08x%02x" from the clock's seconds and a per-second
// counter, or the next free name after it when that one is taken. Returns 1 when
// stored, 0 when the library is unchanged.
int stamp_store(int x, int y, int w, int h);

// The bytes of stamp `index`, or an empty vector when the entry has no name or no
// preview or its file cannot be read. A stamp loaded from behind the front moves to it.
std::vector<uint8_t> stamp_fetch(int index);

// Drops an entry from the library; its file stays on disk.
void stamp_delete(int index);

// True for the names this program writes: ten lowercase hex digits, nothing else.
bool stamp_name_valid(const char* name, std::size_t length);

// Shrinks a w x h picture as the previews are shrunk: by the factor
// n = max(ceil(w / 102), ceil(h / 64)) when it is larger than 102 x 64, each new pixel
// the rounded average of the non-zero pixels of its n x n block. Sets out_w, out_h.
void stamp_shrink(const uint32_t* image, int w, int h, uint32_t* out, int& out_w, int& out_h);

// An empty library and a fresh name counter (for tests).
void stamp_library_reset();
