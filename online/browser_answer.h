// The save browser's reading of the service's search answers, and the percent-encoding
// of the IDs and queries it puts into URLs. Both work on plain bytes and own nothing
// global, so they can be tested and fuzzed alone.
//
// A search answer is text lines separated by "\n":
//   "TAG name count"                     a frequent tag (front page)
//   ["OPEN "]id published [score] up down author name...
// where the score is there only when the request asked for votes, and the name is the
// rest of the line (it may hold spaces).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int BROWSER_RESULTS = 20;   // result rows kept from one answer
constexpr int BROWSER_TAGS = 256;     // tag rows kept from one answer
constexpr int ANSWER_FIELD_MAX = 255;  // longest id, author, name or tag kept (bytes)

struct SearchResult {
    std::string id;      // the save's ID ([0-9A-Za-z] from our service)
    int published = 0;   // 1 public, 0 private
    int score = 0;       // only from answers asked with votes shown
    int votes_up = 0;
    int votes_down = 0;
    std::string author;  // the author's user name (CP1251)
    std::string name;    // the save's name (CP1251, may hold spaces)
    std::vector<uint8_t> thumb;  // compressed thumbnail once known; four zero bytes when it failed
    bool thumb_known = false;    // thumb holds the answer (or the failure mark)
};

struct SearchTag {
    std::string name;
    int count = 0;
};

struct SearchAnswer {
    std::vector<SearchResult> results;  // at most BROWSER_RESULTS, in answer order
    std::vector<SearchTag> tags;        // at most BROWSER_TAGS, in answer order
    bool open_at_once = false;          // an "OPEN " line came: open the first result now
};

// Reads a search answer of `length` bytes into `out`, which is emptied first. Returns
// the number of results stored, or BROWSER_RESULTS + 1 when a 21st result line came
// (so a count above the number shown means another page exists). A result line with too
// few fields ends the reading; a TAG line without its count is skipped. Control bytes in
// names, authors and tags become spaces, and texts are cut at ANSWER_FIELD_MAX bytes, so
// nothing read can add a line or a colour to what the screen draws.
int parse_search_answer(const uint8_t* text, std::size_t length, bool show_votes, SearchAnswer& out);

// Appends `text` to `url`: the bytes 0-9, A-Z, a-z as they are, every other byte as "%"
// and two uppercase hex digits.
void url_append_encoded(std::string& url, const char* text);
