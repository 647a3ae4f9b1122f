// Counts failures per key (a user name, an address) in fixed windows: after `limit`
// failures within `window_seconds` the key is blocked until its window ends. The
// table is bounded; when it is full, windows that have ended are dropped first, then
// the whole table, which only forgets failures. Safe to use from several threads.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class Throttle {
public:
    Throttle(int limit, int64_t window_seconds) : limit_(limit), window_(window_seconds) {}

    bool blocked(const std::string& key, int64_t now);
    void failed(const std::string& key, int64_t now);
    void clear(const std::string& key);

private:
    struct Entry {
        int failures = 0;
        int64_t window_start = 0;
    };
    static constexpr std::size_t MAX_KEYS = 65536;

    int limit_;
    int64_t window_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};
