// The thumbnail cache of the save browser: 256 entries of save ID and thumbnail bytes,
// kept for the whole run, the least recently used one leaving first. Every entry has
// an age: 0 for the one added or asked for last, counting up for the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int PREVIEW_CACHE_SIZE = 256;

struct PreviewEntry {
    std::string id;              // empty: the entry is free
    std::vector<uint8_t> bytes;  // the thumbnail (four zero bytes: it failed to download)
    int age = 0;
};

extern PreviewEntry preview_cache[PREVIEW_CACHE_SIZE];

// Stores a copy under `id` (replacing an entry of the same ID): in the first free entry,
// else in place of the oldest; every other entry ages by 1.
void preview_cache_add(const std::string& id, const uint8_t* bytes, std::size_t length);

// A copy of the bytes kept for `id` into `out`; false when there are none. The entry
// becomes the youngest; those younger than it age by 1.
bool preview_cache_get(const std::string& id, std::vector<uint8_t>& out);

// Forgets `id`, so that its thumbnail is fetched anew; those older than it get younger.
void preview_cache_remove(const std::string& id);

// Every entry free (for tests).
void preview_cache_reset();
