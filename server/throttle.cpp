#include "server/throttle.h"

#include <sodium.h>

std::string Throttle::stored_key(const std::string& key) {
    if (key.size() <= MAX_KEY) return key;
    // A user name or address this long is no valid one; its digest keeps the row small.
    // 0xFF starts no name or address, so a digest never equals a short key.
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                       nullptr, 0);
    std::string stored(1, '\xFF');
    stored.append(reinterpret_cast<const char*>(digest), sizeof digest);
    return stored;
}

bool Throttle::count(const std::string& key, int64_t now, int64_t& events) {
    return storage_.throttle_count(kind_, stored_key(key), now, events) == STORE_OK;
}

void Throttle::add(const std::string& key, int64_t now) {
    int64_t last = pruned_at_.load();
    if (now - last >= PRUNE_EVERY && pruned_at_.compare_exchange_strong(last, now)) storage_.throttle_prune(now);
    int64_t events = 0;
    storage_.throttle_add(kind_, stored_key(key), now, window_, events);
}

void Throttle::clear(const std::string& key) { storage_.throttle_clear(kind_, stored_key(key)); }
