// The save browser: the modal screen that searches the service's saves, shows them as a
// grid of thumbnails with names, authors, vote bars and marks, pages through them, and
// opens one into the world. The search and up to three thumbnails are asynchronous
// requests polled once per frame, so the screen keeps drawing; opening a save blocks.
#pragma once

#include <cstdint>
#include <string>

#include "online/browser_answer.h"

constexpr int BROWSE_QUERY_SIZE = 256;

// Kept between openings of the browser.
extern char browse_query[BROWSE_QUERY_SIZE];  // the query box's text
extern int browse_mine;                       // only the logged-in user's saves
extern int browse_by_date;                    // newest first instead of by rating
extern int browse_page;                       // page number, from 0

// Runs the browser until Escape, a window-close request, or an attempt to open a save.
void browse_ui(uint32_t* buf);

// The path and query of a search for these settings (the front page when the query is
// empty and neither `mine` nor `by_date` is set). `votes`: ask for the score column.
std::string search_path(const char* query, int mine, int by_date, int page, const char* user, bool votes);

// Opens result `r` into the world: fetches the save (blocking), decodes it, then its tags
// and, when logged in, the user's vote, and sets the open-save globals. Failures show
// the error dialog; a save that does not decode clears the open-save globals. Returns 1
// when the save is open.
int open_online_save(uint32_t* buf, const SearchResult& r);

// Seconds of a steady clock, for the idle time of the kept search record (tests replace it).
extern int64_t (*browser_clock)();

// The browser's settings and the thumbnail cache back to their start (for tests).
void browser_reset();
