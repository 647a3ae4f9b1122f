// The browser's thumbnail cache (see online/browser_cache.h).
#include "online/browser_cache.h"

// Keeps thumbnails in a fixed array searched from end to end, with an empty ID marking a free
// entry. The used entries' ages stay distinct and run from 0 without gaps, because adding, getting
// and removing shift just the ages they must; the highest age therefore marks the one to replace.
PreviewEntry preview_cache[PREVIEW_CACHE_SIZE];

namespace {

int find(const std::string& id) {
    // An empty ID would match the first free entry.
    if (id.empty()) return -1;
    for (int i = 0; i < PREVIEW_CACHE_SIZE; ++i)
        if (preview_cache[i].id == id) return i;
    return -1;
}

}  // namespace

void preview_cache_add(const std::string& id, const uint8_t* bytes, std::size_t length) {
    if (id.empty()) return;
    preview_cache_remove(id);
    int slot = -1;
    for (int i = 0; i < PREVIEW_CACHE_SIZE && slot < 0; ++i)
        if (preview_cache[i].id.empty()) slot = i;
    if (slot < 0) {
        slot = 0;
        for (int i = 1; i < PREVIEW_CACHE_SIZE; ++i)
            if (preview_cache[i].age > preview_cache[slot].age) slot = i;
    }
    // This also ages the entry being replaced, which is set to 0 below.
    for (PreviewEntry& e : preview_cache)
        if (!e.id.empty()) ++e.age;
    PreviewEntry& e = preview_cache[slot];
    e.id = id;
    e.bytes.assign(bytes, bytes + length);
    e.age = 0;
}

bool preview_cache_get(const std::string& id, std::vector<uint8_t>& out) {
    const int i = find(id);
    if (i < 0) return false;
    const int age = preview_cache[i].age;
    // With ages 0, 1 and 2, asking for the 2 gives 1, 2 and 0.
    for (PreviewEntry& e : preview_cache)
        if (!e.id.empty() && e.age < age) ++e.age;
    preview_cache[i].age = 0;
    out = preview_cache[i].bytes;
    return true;
}

void preview_cache_remove(const std::string& id) {
    const int i = find(id);
    if (i < 0) return;
    const int age = preview_cache[i].age;
    preview_cache[i] = PreviewEntry{};
    for (PreviewEntry& e : preview_cache)
        if (!e.id.empty() && e.age > age) --e.age;
}

void preview_cache_reset() {
    for (PreviewEntry& e : preview_cache) e = PreviewEntry{};
}
