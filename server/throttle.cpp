#include "server/throttle.h"

bool Throttle::blocked(const std::string& key, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    if (now - it->second.window_start >= window_) {
        entries_.erase(it);
        return false;
    }
    return it->second.failures >= limit_;
}

void Throttle::failed(const std::string& key, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries_.size() >= MAX_KEYS && !entries_.count(key)) {
        for (auto it = entries_.begin(); it != entries_.end();)
            it = now - it->second.window_start >= window_ ? entries_.erase(it) : std::next(it);
        if (entries_.size() >= MAX_KEYS) entries_.clear();
    }
    Entry& e = entries_[key];
    if (e.failures == 0 || now - e.window_start >= window_) {
        e.failures = 0;
        e.window_start = now;
    }
    ++e.failures;
}

void Throttle::clear(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.erase(key);
}
