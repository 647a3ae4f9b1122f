// The tag dialog: a box of 192 x 256 listing the open save's tags, one a line, with a
// remove mark for the owner, administrators and moderators, up and down marks for the
// others (and administrators and moderators), and a box to add a tag.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/textbox.h"
#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "online/online_state.h"
#include "online/screen_input.h"
#include "online/upload.h"
#include "platform/video.h"
#include "sim/world.h"

namespace {

// Shows the open save's tags in a modal loop and sends additions, removals and votes through
// tag_op. Drawing and hit testing are one step: draw_tag_line paints a tag and, when one of its
// marks is clicked, fills a TagRequest that tags_ui carries out after the frame is complete. The
// list is split from save_tags anew on every pass, so a change to that text shows in the next
// frame. A nonzero result of tag_op closes the dialog at once.
constexpr int X0 = 210, Y0 = 64, BOX_W = 192, BOX_H = 256;
// Offsets from Y0. Lines start at 36, 52 and so on while a whole step still fits above 214, which
// makes room for 11 tags: the last starts at 196 and ends at 212.
constexpr int FIRST_LINE = 36, LINE_STEP = 16, LAST_LINE_END = 214;

// The tags voted on in this opening of the dialog.
struct Voted {
    std::vector<std::string> up, down;
    bool has_up(const std::string& t) const { return std::find(up.begin(), up.end(), t) != up.end(); }
    bool has_down(const std::string& t) const { return std::find(down.begin(), down.end(), t) != down.end(); }
};

// The operation a click on a tag's mark asks for.
struct TagRequest {
    // Null means that no mark was clicked in this pass.
    const char* operation = nullptr;
    std::string tag;
};

std::vector<std::string> split_tags(const char* text) {
    std::vector<std::string> words;
    std::string word;
    // The loop also visits the terminator, so the last word is stored before it ends. Empty words
    // are skipped: "a  b" gives just "a" and "b".
    for (const char* p = text;; ++p) {
        if (*p == ' ' || *p == 0) {
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (*p == 0) break;
        } else {
            word += *p;
        }
    }
    return words;
}

void draw_mark(uint32_t* buf, int x, int y, int under, int r, int g, int b, int over) {
    draw_char(buf, x, y, under, r, g, b, 255);
    draw_char(buf, x, y, over, 255, 255, 255, 255);
}

// One tag's line at y; a click on one of its marks fills `request`.
void draw_tag_line(uint32_t* buf, const std::string& tag, int y, const ScreenMouse& m, Voted& voted,
                   TagRequest& request) {
    // Only a fresh press counts, so a held button doesn't repeat the request. The band is 14
    // pixels high, less than LINE_STEP, so one click can't hit two lines.
    const bool marks_row = m.clicked() && m.y >= y - 2 && m.y < y + 12;
    int shift = 0;
    if (save_own || is_admin || is_moderator) {
        draw_mark(buf, X0 + 20, y - 1, 0x86, 160, 48, 32, 0x85);
        // Moves the vote marks and their click ranges right to make room: the remove mark then
        // takes X0 + 18 to 31, the up mark 32 to 45 and the down mark 46 to 59.
        shift = 14;
        if (marks_row && m.x >= X0 + 18 && m.x < X0 + 32) request = {TAG_REMOVE, tag};
    }
    // Read before a click below is recorded, so the note about a vote appears from the next pass
    // on.
    const bool up = voted.has_up(tag), down = voted.has_down(tag);
    // Ordinary users lose the marks after one vote and owners don't get them, while administrators
    // and moderators keep them in either case.
    if ((!up && !down && !save_own) || is_admin || is_moderator) {
        draw_mark(buf, X0 + shift + 20, y - 1, 0x88, 32, 144, 32, 0x87);
        draw_mark(buf, X0 + shift + 34, y - 1, 0x88, 144, 48, 32, 0xA2);
        if (marks_row && m.x >= X0 + shift + 18 && m.x < X0 + shift + 32) {
            request = {TAG_VOTE_UP, tag};
            // Noted before the vote is sent. If tag_op then reports a nonzero result, the dialog
            // closes and this record goes with it.
            voted.up.insert(voted.up.begin(), tag);
        } else if (marks_row && m.x >= X0 + shift + 32 && m.x < X0 + shift + 46) {
            request = {TAG_VOTE_DOWN, tag};
            voted.down.insert(voted.down.begin(), tag);
        }
    }
    const int after = X0 + shift + 48 + text_width(tag.c_str());
    if (up) draw_text(buf, after, y, " - проголосовано!"_cp1251, 48, 192, 48, 255);
    if (down) draw_text(buf, after, y, " - проголосовано."_cp1251, 192, 64, 32, 255);
    draw_text(buf, X0 + shift + 48, y, tag.c_str(), 192, 192, 192, 255);
}

void draw_frame(uint32_t* buf, const TextBox& box) {
    draw_mark(buf, X0 + 11, Y0 + 219, 0x86, 32, 144, 32, 0x89);
    draw_rect(buf, X0 + 8, Y0 + 216, 176, 16, 192, 192, 192, 255);
    textbox_draw(buf, &box);
    draw_text(buf, X0 + 5, Y0 + 245, "Закрыть"_cp1251, 255, 255, 255, 255);
    draw_rect(buf, X0, Y0 + 240, BOX_W, 16, 192, 192, 192, 255);
    present(0, 0, SCREEN_W, SCREEN_H, buf, SCREEN_W);
}

}  // namespace

void tags_ui(uint32_t* buf) {
    TextBox box{};
    box.x = X0 + 25;
    box.y = Y0 + 221;
    box.width = 158;
    box.left_margin = 1;
    box.placeholder = "[Новый тег]"_cp1251;
    dim_screen(buf, 612, 424);
    Voted voted;
    ScreenMouse m;
    read_screen_mouse(m);
    for (;;) {
        if (event_pump()) return;
        read_screen_mouse(m);
        clear_rect(buf, X0, Y0, BOX_W, BOX_H);
        draw_rect(buf, X0, Y0, BOX_W, BOX_H, 192, 192, 192, 255);
        draw_text(buf, X0 + 8, Y0 + 8, "Теги:"_cp1251, 255, 255, 255, 255);
        TagRequest request;
        int y = Y0 + FIRST_LINE;
        for (const std::string& tag : split_tags(save_tags)) {
            if (y + LINE_STEP > Y0 + LAST_LINE_END) break;  // the rest would cover the add box
            draw_tag_line(buf, tag, y, m, voted, request);
            y += LINE_STEP;
        }
        draw_frame(buf, box);
        // Runs after the drawing, so typed text shows in the next frame, and before the key tests
        // below, which rely on the updated focus.
        textbox_handle(m.x, m.y, m.now, &box);

        if (m.now != 0 && m.x >= X0 && m.x <= X0 + BOX_W && m.y >= Y0 + 240 && m.y < Y0 + 256) break;
        if (request.operation && tag_op(buf, request.operation, request.tag.c_str()) != 0) return;
        const bool add_click =
            m.clicked() && m.x >= X0 + 9 && m.x < X0 + 23 && m.y >= Y0 + 218 && m.y < Y0 + 232;
        const bool enter = last_key == KEY_RETURN || last_key == KEY_KP_ENTER;
        if (add_click || (enter && box.focused)) {
            // Copied out first, because the box is emptied before the request is made.
            const std::string tag = box.text;
            box.text[0] = 0;
            box.cursor = 0;
            if (tag_op(buf, TAG_ADD, tag.c_str()) != 0) return;
        } else if (enter) {
            break;
        } else if (last_key == KEY_ESCAPE) {
            // The first Escape discards the typed text and the focus; without focus it closes the
            // dialog.
            if (!box.focused) break;
            box.text[0] = 0;
            box.cursor = 0;
            box.focused = 0;
        }
    }
    // Keeps the click or key that closed the dialog from also acting on the screen underneath.
    wait_for_release();
    last_key = 0;
}
