// The save browser's per-opening state and the parts of its frame, shared by the files
// of the browser (online/browser*.cpp). Not for other callers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/textbox.h"
#include "net/http.h"
#include "online/browser_answer.h"
#include "online/screen_input.h"

constexpr int BROWSER_THUMB_SLOTS = 3;
constexpr int GATE_FULL = 100;        // frames between searches while typing
constexpr int FRONT_PAGE_SHOWN = 15;  // results below the tag block
constexpr int PAGE_SHOWN = 20;        // results on other pages
constexpr int STILL_FRAMES = 19;      // the large preview needs a mouse still for longer
constexpr int64_t SEARCH_IDLE_SECONDS = 10;

struct BrowserScreen {
    std::vector<uint32_t> background;  // 626 x 424; thumbnails are rendered into it once
    SearchAnswer answer;               // the shown results and the tag list
    bool thumb_drawn[BROWSER_RESULTS] = {};

    TextBox query{};
    HttpRequest* search = nullptr;  // the kept search record (keep-alive)
    bool searched = false;          // a search was made in this opening
    bool in_flight = false;
    std::string searched_query;  // what the last search was made for
    int searched_mine = 0, searched_by_date = 0, searched_page = 0;
    bool searched_votes = false;       // the last search asked for the score column
    bool searched_mine_shown = false;  // ...and was made with browse_mine (score badges)
    int64_t last_use = 0;              // seconds, of the search record
    int gate = GATE_FULL;
    int result_count = 0;  // what the last answer gave (21: more pages)
    int shown = FRONT_PAGE_SHOWN;
    bool tag_block = false;

    HttpRequest* img_http[BROWSER_THUMB_SLOTS] = {};
    std::string img_id[BROWSER_THUMB_SLOTS];

    int still = 0;  // frames the mouse has been still, up to 100
    ScreenMouse mouse;
    int last_mx = 0, last_my = 0;
};

// What the cursor is over after drawing a frame (-1: nothing).
struct BrowserHover {
    int result = -1;  // a result's cell
    int doomed = -1;  // a deletable result's delete mark
    int author = -1;  // a result's author name
    int tag = -1;     // a tag of the tag block
};

// True when the search settings differ from those of the last search, or none was made.
bool search_due(const BrowserScreen& s);

// Steps 17 to 20 of a frame: start a due search, take a finished one, close an idle
// search record, and run the three thumbnail slots.
void run_search(BrowserScreen& s);
void take_search(BrowserScreen& s);
void run_thumbnails(BrowserScreen& s);
void close_requests(BrowserScreen& s);

// Draws the frame's top bar, page arrows, query box, tag block and grid (with the
// thumbnails into the background) and the large preview; fills `hover`.
void draw_browser(uint32_t* buf, BrowserScreen& s, BrowserHover& hover);

// The name as the grid shows it: cut after 107 pixels with "..." when wider than 112.
std::string grid_name(const std::string& name);

// Bar lengths for the up and down votes of a result.
void vote_bar_lengths(int up, int down, int& up_length, int& down_length);
