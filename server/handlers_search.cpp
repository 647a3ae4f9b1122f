// "/Search.api?Start=&Count=&t=&ShowVotes=&Query=": result lines, after up to t TAG
// lines on the front page (an empty query).
//
// Query words: "user:NAME" (that user's saves; unpublished ones too when NAME or staff
// signed the request), "автор:NAME" (NAME's published saves: the browser's author
// click), "sort:date" (newest first instead of by score), "id:ID" (that one save as an
// "OPEN " line); any other word must occur in the save's name or be one of its tags,
// in any letter case.
#include <string>
#include <string_view>

#include "gfx/cp1251.h"
#include "server/handlers.h"
#include "server/messages.h"
#include "server/text_rules.h"

namespace {

constexpr int64_t MAX_COUNT = 100;
constexpr int64_t MAX_TAG_LINES = 100;
constexpr int64_t MAX_START = 1000000000;
constexpr std::size_t MAX_WORDS = 16;  // further plain words are ignored

// A decimal parameter clamped to lo..hi; `fallback` when absent or not a number.
int64_t number(const Request& r, std::string_view name, int64_t fallback, int64_t lo, int64_t hi) {
    std::string_view v = r.target.query.value(name);
    if (v.empty() || v.size() > 12) return fallback;
    int64_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return fallback;
        n = n * 10 + (c - '0');
    }
    return n < lo ? lo : n > hi ? hi : n;
}

bool take_prefix(std::string_view& word, std::string_view prefix) {
    if (word.substr(0, prefix.size()) != prefix) return false;
    word.remove_prefix(prefix.size());
    return true;
}

struct ParsedQuery {
    SearchFilter filter;
    bool front_page = false;
    bool by_id = false;
    bool impossible = false;  // names no valid user or save: nothing matches
    std::string owner_from_user_word;
};

ParsedQuery parse_query(std::string_view query) {
    static const std::string_view AUTHOR = "автор:"_cp1251;
    ParsedQuery q;
    bool any = false;
    std::size_t pos = 0;
    while (pos < query.size()) {
        while (pos < query.size() && static_cast<unsigned char>(query[pos]) <= ' ') ++pos;
        std::size_t end = pos;
        while (end < query.size() && static_cast<unsigned char>(query[end]) > ' ') ++end;
        if (end == pos) break;
        std::string_view word = query.substr(pos, end - pos);
        pos = end;
        any = true;
        if (take_prefix(word, "user:")) {
            q.filter.owner = std::string(word);
            q.owner_from_user_word = q.filter.owner;
            if (!valid_user_name(word)) q.impossible = true;
        } else if (take_prefix(word, AUTHOR)) {
            q.filter.owner = std::string(word);
            q.owner_from_user_word.clear();
            if (!valid_user_name(word)) q.impossible = true;
        } else if (word == "sort:date") {
            q.filter.by_date = true;
        } else if (take_prefix(word, "id:")) {
            q.by_id = true;
            if (!parse_save_id(word, q.filter.id)) q.impossible = true;
        } else if (q.filter.words.size() < MAX_WORDS) {
            q.filter.words.push_back(fold_case(word));
        }
    }
    q.front_page = !any;
    return q;
}

bool same_name(std::string_view a, std::string_view b) { return fold_case(a) == fold_case(b); }

void append_line(std::string& out, const SaveRecord& s, bool show_votes) {
    out += save_id_text(s.id);
    out += s.published ? " 1" : " 0";
    const int64_t numbers[3] = {s.votes_up - s.votes_down, s.votes_up, s.votes_down};
    for (int k = show_votes ? 0 : 1; k < 3; ++k) {
        out += ' ';
        out += std::to_string(numbers[k]);
    }
    out += ' ';
    out += s.owner_name;
    out += ' ';
    out += s.name;
    out += '\n';
}

}  // namespace

void handle_search(Service& service, const Request& request, Response& response) {
    const bool show_votes = request.target.query.value("ShowVotes") == "true";
    ParsedQuery q = parse_query(request.target.query.value("Query"));
    std::string out;
    if (q.impossible) return;

    if (q.by_id) {
        SaveRecord save;
        Response refused;
        if (!find_visible_save(service, request, save_id_text(q.filter.id), save, refused)) {
            if (refused.status == 500) response.fail(500, msg::SERVER_ERROR);
            return;
        }
        out = "OPEN ";
        append_line(out, save, show_votes);
        response.body = out;
        return;
    }

    const int64_t tag_lines = q.front_page ? number(request, "t", 0, 0, MAX_TAG_LINES) : 0;
    q.filter.start = number(request, "Start", 0, 0, MAX_START);
    q.filter.count = number(request, "Count", 20, 0, MAX_COUNT);
    // Unpublished saves only in a user's own list, for that user or staff.
    q.filter.with_private = !q.owner_from_user_word.empty() &&
                            (signed_by_staff(request) ||
                             (request.auth == AUTH_OK && same_name(request.user.name, q.owner_from_user_word)));
    // Without a "user:" word the answer is the same whoever signed: it may be kept.
    const bool keepable = q.owner_from_user_word.empty();
    CacheSlot slot;
    if (keepable) {
        std::string key = "search ";
        key += show_votes ? '1' : '0';
        for (int64_t n : {tag_lines, q.filter.start, q.filter.count}) {
            key += ' ';
            key += std::to_string(n);
        }
        key += ' ';
        key += request.target.query.value("Query");
        if (answer_from_cache(service, std::move(key), response, slot)) return;
    }

    std::vector<TagCount> tags;
    if (tag_lines > 0 && service.storage.top_tags(tag_lines, tags) != STORE_OK) {
        response.fail(500, msg::SERVER_ERROR);
        return;
    }
    for (const TagCount& t : tags) {
        out += "TAG ";
        out += t.tag;
        out += ' ';
        out += std::to_string(t.count);
        out += '\n';
    }
    std::vector<SaveRecord> found;
    if (service.storage.search(q.filter, found) != STORE_OK) {
        response.fail(500, msg::SERVER_ERROR);
        return;
    }
    for (const SaveRecord& s : found) append_line(out, s, show_votes);
    response.body = std::move(out);
    if (keepable) keep_answer(service, slot, response);
}
