// Drawing one frame of the save browser: the top bar with the query box, "Моё" and the
// sort button, the page arrows, the tag block, the result grid (thumbnails, names,
// authors, marks, score badges, vote bars) and the large preview of a hovered result.
#include <algorithm>
#include <cstring>
#include <string>

#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "online/browser.h"
#include "online/browser_screen.h"
#include "online/online_state.h"
#include "sim/world.h"
#include "store/thumb.h"

namespace {

// Paints a frame and, while doing so, works out what the mouse is over. draw_browser starts from
// the kept background, then the tag block and the grid fill in BrowserHover as they place their
// items, and the large preview reads it last. Grid thumbnails are rendered once into the
// background and come back with each frame's copy, whereas the rest is drawn anew. The positions
// of the bar's buttons and the arrows must agree with the click areas in online/browser.cpp.
constexpr int COLUMNS = 5;
constexpr int CELL_W = 122, CELL_H = 94;
constexpr int GRID_X = 10, GRID_Y = 38;
constexpr int TAG_ROWS = 6, TAG_CELL_H = 14, TAG_Y = 46, TAG_TEXT_W = 117;

void draw_glyph(uint32_t* buf, int x, int y, int c, int r, int g, int b) {
    draw_char(buf, x, y, c, r, g, b, 255);
}

void draw_centred(uint32_t* buf, int centre, int y, const std::string& text, int r, int g, int b) {
    draw_text(buf, centre - text_width(text.c_str()) / 2, y, text.c_str(), r, g, b, 255);
}

void draw_top_bar(uint32_t* buf, const BrowserScreen& s) {
    draw_text(buf, 11, 13, "Search:", 192, 192, 192, 255);
    // Gold means the answer on screen is not for the text in the box: nothing has been searched
    // yet, or the text has changed and no request is on its way.
    const bool waiting = !s.searched || (s.searched_query != s.query.text && !s.in_flight);
    if (waiting)
        draw_glyph(buf, 51, 11, 0x8E, 192, 160, 32);
    else
        draw_glyph(buf, 51, 11, 0x8E, 32, 64, 160);
    draw_glyph(buf, 51, 11, 0x8F, 255, 255, 255);
    draw_rect(buf, 48, 8, 430, 16, 192, 192, 192, 255);

    if (!logged_in) {
        draw_rect(buf, 548, 8, 56, 16, 96, 96, 96, 255);
        draw_glyph(buf, 551, 11, 0x94, 96, 80, 16);
        draw_glyph(buf, 551, 11, 0x93, 128, 128, 128);
        draw_text(buf, 566, 13, "Моё"_cp1251, 128, 128, 128, 255);
    } else if (!browse_mine) {
        draw_rect(buf, 548, 8, 56, 16, 192, 192, 192, 255);
        draw_glyph(buf, 551, 11, 0x94, 192, 160, 32);
        draw_glyph(buf, 551, 11, 0x93, 255, 255, 255);
        draw_text(buf, 566, 13, "Моё"_cp1251, 255, 255, 255, 255);
    } else {
        fill_rect(buf, 547, 7, 58, 18, 255, 255, 255, 255);
        draw_glyph(buf, 551, 11, 0x94, 192, 160, 64);
        draw_glyph(buf, 551, 11, 0x93, 32, 32, 32);
        draw_text(buf, 566, 13, "Моё"_cp1251, 0, 0, 0, 255);
    }

    if (!browse_by_date) {
        draw_rect(buf, 483, 8, 60, 16, 192, 192, 192, 255);
        draw_glyph(buf, 486, 11, 0xA9, 144, 48, 32);
        draw_glyph(buf, 486, 11, 0xA8, 32, 144, 32);
        draw_glyph(buf, 486, 11, 0xA7, 255, 255, 255);
        draw_text(buf, 501, 13, "Оценка"_cp1251, 255, 255, 255, 255);
    } else {
        fill_rect(buf, 482, 7, 62, 18, 255, 255, 255, 255);
        draw_glyph(buf, 486, 11, 0xA6, 32, 32, 32);
        draw_text(buf, 501, 13, "Дата"_cp1251, 0, 0, 0, 255);
    }

    if (browse_page > 0) {
        draw_glyph(buf, 4, 408, 0x96, 255, 255, 255);
        draw_rect(buf, 1, 404, 16, 16, 255, 255, 255, 255);
    }
    if (s.result_count > 9) {
        draw_glyph(buf, 597, 408, 0x95, 255, 255, 255);
        draw_rect(buf, 594, 404, 16, 16, 255, 255, 255, 255);
    }
}

void draw_tag_block(uint32_t* buf, const BrowserScreen& s, BrowserHover& hover) {
    const char* title = "Частые теги:"_cp1251;
    draw_text(buf, (612 - text_width(title)) / 2, 31, title, 255, 192, 64, 255);
    const std::vector<SearchTag>& tags = s.answer.tags;
    const int shown = std::min<int>(static_cast<int>(tags.size()), TAG_ROWS * COLUMNS);
    for (int k = 0; k < shown; ++k) {
        // Six rows of 14 from y 46 end at 130, just above the first result row, which the block
        // moves down to 132.
        const int cx = k % COLUMNS * CELL_W, cy = k / COLUMNS * TAG_CELL_H + TAG_Y;
        const int first = tags[0].count;
        // Brightness follows the count relative to the first tag: with a first count of 200, a
        // count of 50 gives 50 * 128 / 200 + 127 = 159 and the first itself 255. The wide type
        // keeps the product from overflowing, and a first count of 0 or less skips the division.
        int v =
            first <= 0 ? 192 : static_cast<int>(static_cast<long long>(tags[k].count) * 128 / first + 127);
        v = std::clamp(v, 0, 255);
        int rg = v;
        const ScreenMouse& m = s.mouse;
        if (m.x >= cx && m.x < cx + CELL_W && m.y >= cy && m.y < cy + TAG_CELL_H) {
            rg = v * 5 / 6;
            hover.tag = k;
        }
        // Centring uses the capped width, so a long name starts 2 pixels into the cell and is
        // clipped.
        const int w = std::min(text_width(tags[k].name.c_str()), TAG_TEXT_W);
        draw_text_clipped(buf, cx + (CELL_W - w) / 2, cy + 2, TAG_TEXT_W, tags[k].name.c_str(), rg, rg, v,
                          255);
    }
}

bool deletable(const SearchResult& r) {
    return logged_in && (r.author == login_user || is_admin || is_moderator);
}

void draw_score_badge(uint32_t* buf, int x, int y, int score) {
    const std::string s = std::to_string(score);
    // One character per digit plus two closing ones: 42 becomes BB BC B9 BA in hex. The same frame
    // lowered by 14 gives the inner layer, and each digit is raised by 127, so 4 (hex 34) becomes
    // B3.
    std::string badge(1, static_cast<char>(0xBB));
    badge.append(s.size() - 1, static_cast<char>(0xBC));
    badge += static_cast<char>(0xB9);
    badge += static_cast<char>(0xBA);
    std::string inner = badge;
    for (char& c : inner) c = static_cast<char>(static_cast<unsigned char>(c) - 14);
    std::string digits = s;
    for (char& c : digits) c = static_cast<char>(static_cast<unsigned char>(c) + 127);
    // The right edge stays at x + 100 and longer scores grow to the left.
    const int left = x + 100 - text_width(badge.c_str());
    draw_text(buf, left, y + 53, badge.c_str(), 16, 72, 16, 255);
    draw_text(buf, left, y + 53, inner.c_str(), 192, 192, 192, 255);
    draw_text(buf, left + 3, y + 53, digits.c_str(), 255, 255, 255, 255);
}

void draw_vote_bars(uint32_t* buf, int x, int y, int up, int down) {
    int up_length = 0, down_length = 0;
    vote_bar_lengths(up, down, up_length, down_length);
    if (up <= 0 && down <= 0) return;
    // The up bar grows upwards from y + 31 and the down bar downwards from y + 32, so they meet in
    // the middle.
    fill_rect(buf, x + 105, y + 31 - up_length, 4, up_length, 0, 187, 40, 255);
    draw_rect(buf, x + 105, y + 31 - up_length, 4, up_length, 0, 107, 10, 255);
    fill_rect(buf, x + 105, y + 32, 4, down_length, 187, 40, 0, 255);
    draw_rect(buf, x + 105, y + 32, 4, down_length, 107, 10, 0, 255);
}

void draw_result(uint32_t* buf, BrowserScreen& s, int k, int x, int y, BrowserHover& hover) {
    SearchResult& r = s.answer.results[k];
    const ScreenMouse& m = s.mouse;
    draw_centred(buf, x + 51, y + 71, grid_name(r.name), 192, 192, 192);

    const int author_w = text_width(r.author.c_str());
    const bool over_author =
        m.x >= x + 51 - author_w / 2 && m.x <= x + 51 + author_w / 2 && m.y >= y + 82 && m.y <= y + 95;
    if (over_author) hover.author = k;
    draw_centred(buf, x + 51, y + 84, r.author, 128, 128, over_author ? 160 : 128);

    // The background was copied to the frame before this runs, so a new thumbnail appears one
    // frame later. thumb_drawn keeps it from being rendered again.
    if (r.thumb_known && !s.thumb_drawn[k]) {
        thumb_render(r.thumb.data(), r.thumb.size(), true, s.background.data(), x, y, 6);
        s.thumb_drawn[k] = true;
    }

    const bool can_delete = deletable(r);
    bool over_mark = false;
    if (m.x >= x - 2 && m.x <= x + 105 && m.y >= y - 2 && m.y <= y + 94) hover.result = k;
    // The delete mark lies over the result's corner and wins over it, so that a click there asks
    // about deletion and does not open the save.
    if (can_delete && m.x >= x + 98 && m.x <= x + 108 && m.y >= y - 6 && m.y <= y + 4) {
        over_mark = true;
        hover.doomed = k;
        if (hover.result == k) hover.result = -1;
    }
    const bool framed = hover.result == k && !over_author;
    if (framed)
        draw_rect(buf, x - 2, y - 2, 105, 67, 160, 160, 192, 255);
    else
        draw_rect(buf, x - 2, y - 2, 105, 67, 128, 128, 128, 255);
    if (can_delete) {
        draw_glyph(buf, x + 98, y - 6, 0x86, over_mark ? 255 : 160, 48, 32);
        draw_glyph(buf, x + 98, y - 6, 0x85, 255, 255, 255);
    }
    if (r.published == 0) {
        draw_glyph(buf, x - 6, y - 6, 0xCD, 255, 255, 255);
        draw_glyph(buf, x - 6, y - 6, 0xCE, 212, 151, 81);
    }
    if (s.searched_mine_shown || is_admin || is_moderator) draw_score_badge(buf, x, y, r.score);
    draw_vote_bars(buf, x, y, r.votes_up, r.votes_down);
}

void draw_grid(uint32_t* buf, BrowserScreen& s, BrowserHover& hover) {
    const int results = static_cast<int>(s.answer.results.size());
    // The tag block takes row 0, so result 0 moves to row 1 and 15 results fit; without it 20 do.
    for (int row = s.tag_block ? 1 : 0; row < 4; ++row) {
        for (int col = 0; col < COLUMNS; ++col) {
            const int k = (s.tag_block ? row - 1 : row) * COLUMNS + col;
            // k only grows, so the first missing result ends the whole grid.
            if (k >= results || k >= s.shown || s.answer.results[k].id.empty()) return;
            draw_result(buf, s, k, col * CELL_W + GRID_X, row * CELL_H + GRID_Y, hover);
        }
    }
}

void draw_large_preview(uint32_t* buf, const BrowserScreen& s, const BrowserHover& hover) {
    if (hover.result < 0 || s.still <= STILL_FRAMES || hover.author >= 0) return;
    const SearchResult& r = s.answer.results[hover.result];
    const int k = hover.result;
    const int col = k % COLUMNS, row = k / COLUMNS + (s.tag_block ? 1 : 0);
    const int w = std::max(text_width(r.name.c_str()), 204);
    int x = col * CELL_W + GRID_X + 51 - w / 2;
    // Row 0 gives -8, raised to 32; row 3 gives 289, whose bottom at 447 is past 421, so it
    // becomes 263.
    int y = row * 99 + 39 - 47;
    if (x < 2) x = 2;
    if (x + w > 609) x = 609 - w;
    if (y < 32) y = 32;
    if (y + 158 > 421) y = 263;
    clear_rect(buf, x - 2, y - 3, w + 4, 158);
    draw_rect(buf, x - 2, y - 3, w + 4, 158, 160, 160, 192, 255);
    // Drawn into the frame only, so it is gone once the mouse moves.
    if (r.thumb_known) thumb_render(r.thumb.data(), r.thumb.size(), true, buf, (w - 204) / 2 + x, y, 3);
    draw_centred(buf, x + w / 2, y + 132, r.name, 192, 192, 192);
    draw_centred(buf, x + w / 2, y + 144, r.author, 128, 128, 128);
}

}  // namespace

std::string grid_name(const std::string& name) {
    if (text_width(name.c_str()) <= 112) return name;
    return name.substr(0, static_cast<size_t>(text_index_at(name.c_str(), 107))) + "...";
}

void vote_bar_lengths(int up, int down, int& up_length, int& down_length) {
    up_length = down_length = 0;
    up = std::max(up, 0);
    down = std::max(down, 0);
    const int m = std::max(up, down);
    if (m <= 0) return;
    if (m <= 32) {
        // The larger count gets the full 33: 16 up and 8 down give a factor of 2.0625 and lengths
        // 33 and 16.
        float f = 33.0f / static_cast<float>(m);
        // A larger count below 8 gets shorter bars, so a single vote does not look like many: 4 up
        // and 2 down give 8.25 / 4 and lengths 8 and 4.
        if (m < 8) f = f / static_cast<float>(8 - m);
        up_length = static_cast<int>(static_cast<float>(up) * f);
        down_length = static_cast<int>(static_cast<float>(down) * f);
    } else {
        // Here the factor divides: 66 up and 10 down give 2 and lengths 33 and 5.
        const float f = static_cast<float>(m) / 33.0f;
        up_length = static_cast<int>(static_cast<float>(up) / f);
        down_length = static_cast<int>(static_cast<float>(down) / f);
    }
}

void draw_browser(uint32_t* buf, BrowserScreen& s, BrowserHover& hover) {
    // Needs a background of SCREEN_W * SCREEN_H pixels; browse_ui allocates it.
    std::memcpy(buf, s.background.data(), sizeof(uint32_t) * SCREEN_W * SCREEN_H);
    draw_top_bar(buf, s);
    textbox_draw(buf, &s.query);
    if (s.tag_block) draw_tag_block(buf, s, hover);
    draw_grid(buf, s, hover);
    draw_large_preview(buf, s, hover);
}
