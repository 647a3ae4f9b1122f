// The browser's requests: the search on its kept record, and the three thumbnail slots,
// each polled once per frame (steps 17 to 20 of a frame).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "net/multipart.h"
#include "online/browser.h"
#include "online/browser_cache.h"
#include "online/browser_screen.h"
#include "online/online_state.h"
#include "online/screen_input.h"

namespace {

// Runs the save browser's network traffic without blocking a frame: one search at a time on a
// reusable record, and three slots for thumbnail downloads. run_search starts a search once the
// settings differ from the last one and the gate is full, take_search polls it and turns a 200
// answer into the shown results, and run_thumbnails fetches the pictures those results still lack.
// All of them share BrowserScreen, where `in_flight` tells that the search record still owes an
// answer. Idle time is measured by default on a steady clock, which changes of the system time
// don't disturb.
int64_t steady_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool front_page(const char* query, int mine, int by_date) { return query[0] == 0 && !mine && !by_date; }

void start_search(BrowserScreen& s) {
    // An emptied gate holds the next search back until it has climbed to GATE_FULL again, so
    // typing doesn't send a request for each key.
    s.gate = 0;
    s.searched = true;
    // search_due compares with these copies, and take_search reads the answer by them, because the
    // user may change the settings while the search is under way.
    s.searched_query = s.query.text;
    s.searched_mine = browse_mine;
    s.searched_by_date = browse_by_date;
    s.searched_page = browse_page;
    s.searched_votes = browse_mine || is_admin || is_moderator;
    const std::string url = online_url(
        search_path(s.query.text, browse_mine, browse_by_date, browse_page, login_user, s.searched_votes));
    s.search = http_start(s.search, url.c_str(), nullptr, 0, 1);
    if (logged_in) http_sign_request(s.search, login_user, login_hash);
    s.in_flight = true;
    s.last_use = browser_clock();
}

// The result with this ID, or -1.
int result_with_id(const BrowserScreen& s, const std::string& id) {
    for (size_t k = 0; k < s.answer.results.size(); ++k)
        if (s.answer.results[k].id == id) return static_cast<int>(k);
    return -1;
}

// A slot keeps its ID from the start of a fetch until the answer is taken, so this stops two slots
// from fetching the same thumbnail.
bool slot_fetching(const BrowserScreen& s, const std::string& id) {
    for (int i = 0; i < BROWSER_THUMB_SLOTS; ++i)
        if (s.img_id[i] == id) return true;
    return false;
}

}  // namespace

int64_t (*browser_clock)() = steady_seconds;

// Asks for one result more than a page shows, so a full answer reveals that another page follows.
// The unfiltered first page shows 15 and the later ones 20, so page 1 starts at 15 and page 2 at
// 35; with a query or filter, page 2 starts at 40.
std::string search_path(const char* query, int mine, int by_date, int page, const char* user, bool votes) {
    const char* show_votes = votes ? "&ShowVotes=true" : "";
    char head[128];
    if (front_page(query, mine, by_date) && page == 0)
        std::snprintf(head, sizeof head, "/Search.api?Start=%d&Count=%d&t=%d%s&Query=", 0, 16, 30,
                      show_votes);
    else if (front_page(query, mine, by_date))
        std::snprintf(head, sizeof head, "/Search.api?Start=%d&Count=%d%s&Query=", (page - 1) * 20 + 15, 21,
                      show_votes);
    else
        std::snprintf(head, sizeof head, "/Search.api?Start=%d&Count=%d%s&Query=", page * 20, 21, show_votes);
    std::string path = head;
    url_append_encoded(path, query);
    // The filters travel as extra words of the query itself; the leading space parts them from
    // what the user typed.
    if (mine) {
        url_append_encoded(path, " user:");
        url_append_encoded(path, user);
    }
    if (by_date) url_append_encoded(path, " sort:date");
    return path;
}

bool search_due(const BrowserScreen& s) {
    if (!s.searched) return true;
    // A change made during a search isn't lost: the comparison below finds it once the answer has
    // been taken.
    if (s.in_flight) return false;
    return s.searched_query != s.query.text || s.searched_mine != browse_mine ||
           s.searched_by_date != browse_by_date || s.searched_page != browse_page;
}

void run_search(BrowserScreen& s) {
    if (!search_due(s)) return;
    // Anything but the page changed: back to the first page.
    if (s.searched && (s.searched_query != s.query.text || s.searched_mine != browse_mine ||
                       s.searched_by_date != browse_by_date)) {
        // This happens even while the gate is still filling: typing a letter on page 3 selects
        // page 0 at once, and the search follows when the gate is full.
        browse_page = 0;
        s.result_count = 0;
    }
    if (s.gate >= GATE_FULL) start_search(s);
}

void take_search(BrowserScreen& s) {
    if (s.in_flight && http_poll(s.search)) {
        s.in_flight = false;
        s.last_use = browser_clock();
        int status = 0, length = 0;
        const std::vector<uint8_t> body = http_finish(s.search, &status, &length);
        s.searched_mine_shown = s.searched_mine;
        // Any other status keeps the old results on screen. The failed search isn't repeated by
        // itself, since its settings were stored when it started and search_due sees no
        // difference.
        if (status == 200) {
            s.result_count = parse_search_answer(body.data(), body.size(), s.searched_votes, s.answer);
            for (SearchResult& r : s.answer.results) r.thumb_known = preview_cache_get(r.id, r.thumb);
            // The background still holds the previous results' thumbnails; clearing it together
            // with the drawn marks makes the new ones be rendered.
            std::fill(s.background.begin(), s.background.end(), 0u);
            std::memset(s.thumb_drawn, 0, sizeof s.thumb_drawn);
            const bool front = front_page(s.searched_query.c_str(), s.searched_mine, s.searched_by_date);
            s.shown = front && s.searched_page == 0 ? FRONT_PAGE_SHOWN : PAGE_SHOWN;
            s.tag_block = s.shown == FRONT_PAGE_SHOWN;
        }
    }
    if (s.search && !s.in_flight && browser_clock() - s.last_use > SEARCH_IDLE_SECONDS) {
        http_close(s.search);
        s.search = nullptr;
    }
}

void run_thumbnails(BrowserScreen& s) {
    static const uint8_t FAILED[4] = {0, 0, 0, 0};
    for (int i = 0; i < BROWSER_THUMB_SLOTS; ++i) {
        if (s.img_http[i] && !s.img_id[i].empty() && http_poll(s.img_http[i])) {
            int status = 0, length = 0;
            std::vector<uint8_t> body = http_finish(s.img_http[i], &status, &length);
            if (status != 200) body.assign(FAILED, FAILED + 4);
            // The cache gets the bytes before they are moved into the result. It keeps them even
            // when a newer search has dropped that result and `k` is -1.
            preview_cache_add(s.img_id[i], body.data(), body.size());
            const int k = result_with_id(s, s.img_id[i]);
            if (k >= 0) {
                s.answer.results[k].thumb = std::move(body);
                s.answer.results[k].thumb_known = true;
            }
            s.img_id[i].clear();
        }
        // A slot emptied just above goes straight on to the next wanted thumbnail and hands its
        // old record to http_start.
        if (!s.img_id[i].empty()) continue;
        const SearchResult* wanted = nullptr;
        for (const SearchResult& r : s.answer.results)
            if (!r.id.empty() && !r.thumb_known && !slot_fetching(s, r.id)) {
                wanted = &r;
                break;
            }
        if (wanted) {
            std::string path = "/Get.api?Op=thumb&ID=";
            url_append_encoded(path, wanted->id.c_str());
            s.img_http[i] = http_start(s.img_http[i], online_url(path).c_str(), nullptr, 0, 1);
            s.img_id[i] = wanted->id;
        } else if (s.img_http[i]) {
            http_close(s.img_http[i]);
            s.img_http[i] = nullptr;
        }
    }
}

// Leaving the browser drops what is still under way at once: finishing a search or a
// thumbnail on a slow service would freeze the program for up to the time-out.
void close_requests(BrowserScreen& s) {
    http_abort(s.search);
    s.search = nullptr;
    for (int i = 0; i < BROWSER_THUMB_SLOTS; ++i) {
        http_abort(s.img_http[i]);
        s.img_http[i] = nullptr;
        // An ID left behind without a request would make run_thumbnails take the slot for busy for
        // good.
        s.img_id[i].clear();
    }
}
