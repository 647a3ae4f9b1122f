// Reading search answers and encoding URL values (see online/browser_answer.h).
#include "online/browser_answer.h"

#include <cstring>
#include <string_view>

namespace {

// Bytes below 0x20 would start a new line (\n) or switch colours (0x08) in drawn text.
std::string shown_text(std::string_view s) {
    std::string out(s.substr(0, ANSWER_FIELD_MAX));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return out;
}

// A decimal integer the way the answer's numbers are read: an optional sign, then
// digits up to the first other byte; none gives 0. Clamped to the int range.
int read_number(std::string_view s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > 2147483648LL) value = 2147483648LL;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<int>(value);
}

// Cuts the next space-separated field off the front of `line`; false when no space
// follows it (the field would be the rest of the line).
bool next_field(std::string_view& line, std::string_view& field) {
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return false;
    field = line.substr(0, space);
    line.remove_prefix(space + 1);
    return true;
}

void read_tag(std::string_view line, SearchAnswer& out) {
    line.remove_prefix(4);  // "TAG "
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return;
    if (out.tags.size() >= static_cast<size_t>(BROWSER_TAGS)) return;
    out.tags.push_back({shown_text(line.substr(0, space)), read_number(line.substr(space + 1))});
}

// One result line; false when it has too few fields.
bool read_result(std::string_view line, bool show_votes, SearchResult& r) {
    std::string_view id, published, score, up, down, author;
    if (!next_field(line, id) || !next_field(line, published)) return false;
    if (show_votes && !next_field(line, score)) return false;
    if (!next_field(line, up) || !next_field(line, down) || !next_field(line, author)) return false;
    r.id = std::string(id.substr(0, ANSWER_FIELD_MAX));
    r.published = read_number(published);
    r.score = show_votes ? read_number(score) : 0;
    r.votes_up = read_number(up);
    r.votes_down = read_number(down);
    r.author = shown_text(author);
    r.name = shown_text(line);
    return true;
}

}  // namespace

int parse_search_answer(const uint8_t* text, std::size_t length, bool show_votes, SearchAnswer& out) {
    out = SearchAnswer{};
    if (!text || length == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(text), length);
    int count = 0;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (line.substr(0, 4) == "TAG ") {
            read_tag(line, out);
            continue;
        }
        if (line.substr(0, 5) == "OPEN ") {
            out.open_at_once = true;
            line.remove_prefix(5);
        }
        SearchResult r;
        if (!read_result(line, show_votes, r)) break;
        if (count == BROWSER_RESULTS) return BROWSER_RESULTS + 1;
        out.results.push_back(std::move(r));
        ++count;
    }
    return count;
}

void url_append_encoded(std::string& url, const char* text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (const char* p = text; p && *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += HEX[c >> 4];
            url += HEX[c & 15];
        }
    }
}
