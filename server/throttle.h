// Counts events per key (failed sign-ins per user name or address, registrations per
// address) in fixed windows: after `limit` events within `window_seconds` of the first
// one the key is over its limit until that window ends. The counters live in the
// storage, so that every instance of the service on one database counts together;
// windows that ended are pruned now and then, so the table holds only live ones.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "server/storage.h"

// The kinds of counter, as the database keeps them: never renumber.
constexpr int THROTTLE_LOGIN_NAME = 1;
constexpr int THROTTLE_LOGIN_ADDRESS = 2;
constexpr int THROTTLE_REGISTRATION = 3;

class Throttle {
public:
    Throttle(Storage& storage, int kind, int limit, int64_t window_seconds)
        : storage_(storage), kind_(kind), limit_(limit), window_(window_seconds) {}

    // The key's events in its current window; false when the storage failed.
    bool count(const std::string& key, int64_t now, int64_t& events);
    bool over(int64_t events) const { return events >= limit_; }
    // Counts one event (a failed storage only forgets it, after a log line).
    void add(const std::string& key, int64_t now);
    void clear(const std::string& key);

    // Keys longer than this are kept as a digest of them.
    static constexpr std::size_t MAX_KEY = 64;
    // How often, in seconds, a process prunes the windows that ended.
    static constexpr int64_t PRUNE_EVERY = 60;

private:
    static std::string stored_key(const std::string& key);

    Storage& storage_;
    int kind_;
    int limit_;
    int64_t window_;
    std::atomic<int64_t> pruned_at_{0};
};
