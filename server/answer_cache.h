// Finished answers kept in memory (front page, searches, thumbnails, gallery pages), so
// that a busy service does not recompute them for every request. Correct with several
// instances and with the account commands writing beside the service: the database
// keeps a generation counter that every change of the tables an answer depends on
// raises (triggers of the schema); an answer is kept under the generation it was
// computed at and served only while a read of the counter made for the request gives
// that same generation. So any request that begins after a change was committed, by
// whichever process, misses the older answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "server/request.h"
#include "server/storage.h"

class AnswerCache {
public:
    static constexpr std::size_t MAX_BYTES = 64u << 20;     // all answers together
    static constexpr std::size_t MAX_ANSWER = 4u << 20;     // one answer

    // The answer kept for `key` at `generation`, if there is one.
    bool find(const std::string& key, int64_t generation, Response& out) const;
    // Keeps an answer computed at `generation`; answers of older generations are
    // dropped when a newer one comes, an older one is not kept.
    void keep(const std::string& key, int64_t generation, const Response& answer);

private:
    struct Kept {
        int status;
        const char* content_type;  // always a string literal
        std::string body;
    };
    mutable std::shared_mutex mutex_;
    int64_t generation_ = -1;
    std::size_t bytes_ = 0;
    std::unordered_map<std::string, Kept> answers_;
};
