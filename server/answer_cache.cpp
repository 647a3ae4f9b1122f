#include "server/answer_cache.h"

bool AnswerCache::find(const std::string& key, int64_t generation, Response& out) const {
    std::shared_lock<std::shared_mutex> lock(mutex_);
    if (generation != generation_) return false;
    auto it = answers_.find(key);
    if (it == answers_.end()) return false;
    out.status = it->second.status;
    out.content_type = it->second.content_type;
    out.body = it->second.body;
    return true;
}

void AnswerCache::keep(const std::string& key, int64_t generation, const Response& answer) {
    const std::size_t size = key.size() + answer.body.size();
    if (size > MAX_ANSWER) return;
    std::unique_lock<std::shared_mutex> lock(mutex_);
    if (generation < generation_) return;
    if (generation > generation_ || bytes_ + size > MAX_BYTES) {
        // Everything kept belongs to an older generation, or the room is full: start
        // again (a full cache costs only recomputed answers).
        answers_.clear();
        bytes_ = 0;
        generation_ = generation;
    }
    auto [it, added] = answers_.try_emplace(key, Kept{answer.status, answer.content_type, answer.body});
    if (added) bytes_ += size;
}
