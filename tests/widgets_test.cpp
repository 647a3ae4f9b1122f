// Text box and checkbox: focus and caret from the mouse, the editing keys, the width
// limit, masked entry, and the pixels of the caret, clear button and checkbox frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/checkbox.h"
#include "app/textbox.h"
#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "platform/video.h"
#include "sim/world.h"

namespace {

constexpr int BX = 100;  // where the test boxes sit
constexpr int BY = 100;
constexpr uint32_t WHITE = 0xFFFFFF;

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        last_key = last_unicode = key_mods = 0;
        fb.assign(SCREEN_W * SCREEN_H, 0);
    }
    void TearDown() override { last_key = last_unicode = key_mods = 0; }

    uint32_t px(int x, int y) const { return fb[y * SCREEN_W + x]; }

    std::vector<uint32_t> fb;
};

TextBox make_box(const char* text, int cursor, int width = 158, int masked = 0) {
    TextBox box{};
    box.x = BX;
    box.y = BY;
    box.width = width;
    box.left_margin = 1;
    snprintf(box.text, sizeof box.text, "%s", text);
    box.placeholder = "[сообщение]"_cp1251;
    box.focused = 1;
    box.cursor = cursor;
    box.masked = masked;
    return box;
}

// One pass with no button held and the given key.
void key(TextBox* box, int sym, int unicode = 0, int mods = 0) {
    last_key = sym;
    last_unicode = unicode;
    key_mods = mods;
    textbox_handle(0, 0, 0, box);
    last_key = last_unicode = key_mods = 0;
}

// One pass with the left button held at (mx, my) and no key.
void click(TextBox* box, int mx, int my) { textbox_handle(mx, my, MOUSE_LEFT, box); }

struct KeyCase {
    const char* name;
    const char* text;
    int cursor;
    int sym;
    int unicode;
    int mods;
    const char* want_text;
    int want_cursor;
};

constexpr KeyCase KEY_CASES[] = {
    {"right moves", "abc", 1, KEY_RIGHT, 0, 0, "abc", 2},
    {"right stops at end", "abc", 3, KEY_RIGHT, 0, 0, "abc", 3},
    {"left moves", "abc", 2, KEY_LEFT, 0, 0, "abc", 1},
    {"left stops at 0", "abc", 0, KEY_LEFT, 0, 0, "abc", 0},
    {"home", "abc", 2, KEY_HOME, 0, 0, "abc", 0},
    {"end", "abc", 1, KEY_END, 0, 0, "abc", 3},
    {"backspace mid", "abcd", 2, KEY_BACKSPACE, 8, 0, "acd", 1},
    {"backspace at end", "abcd", 4, KEY_BACKSPACE, 8, 0, "abc", 3},
    {"backspace at 0", "abcd", 0, KEY_BACKSPACE, 8, 0, "abcd", 0},
    {"ctrl backspace mid", "abcd", 3, KEY_BACKSPACE, 8, 0x40, "d", 0},
    {"ctrl backspace right ctrl", "abcd", 2, KEY_BACKSPACE, 8, 0x80, "cd", 0},
    {"ctrl backspace at 0", "abcd", 0, KEY_BACKSPACE, 8, KEY_MOD_CTRL, "abcd", 0},
    {"shift backspace is plain", "abcd", 2, KEY_BACKSPACE, 8, KEY_MOD_SHIFT, "acd", 1},
    {"delete mid", "abcd", 1, KEY_DELETE, 127, 0, "acd", 1},
    {"delete at 0", "abcd", 0, KEY_DELETE, 127, 0, "bcd", 0},
    {"delete at end", "abcd", 4, KEY_DELETE, 127, 0, "abcd", 4},
    {"ctrl delete mid", "abcd", 1, KEY_DELETE, 127, KEY_MOD_CTRL, "a", 1},
    {"ctrl delete at 0", "abcd", 0, KEY_DELETE, 127, KEY_MOD_CTRL, "", 0},
    {"ctrl delete at end", "abcd", 4, KEY_DELETE, 127, KEY_MOD_CTRL, "abcd", 4},
    {"insert mid", "ac", 1, 'b', 'b', 0, "abc", 2},
    {"insert at 0", "bc", 0, 'A', 'A', KEY_MOD_SHIFT, "Abc", 1},
    {"insert into empty", "", 0, KEY_SPACE, ' ', 0, " ", 1},
    {"insert tilde", "a", 1, '`', '~', KEY_MOD_SHIFT, "a~", 2},
    {"cursor past end is clamped", "ab", 9, KEY_BACKSPACE, 8, 0, "a", 1},
};

TEST_F(WidgetsTest, EditingKeys) {
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(c.name);
        TextBox box = make_box(c.text, c.cursor);
        key(&box, c.sym, c.unicode, c.mods);
        EXPECT_STREQ(box.text, c.want_text);
        EXPECT_EQ(box.cursor, c.want_cursor);
        EXPECT_EQ(box.focused, 1);
    }
}

TEST_F(WidgetsTest, PrintableAsciiAndTheCyrillicLettersAreInserted) {
    struct {
        int unicode;
        const char* want;  // the text after typing it at the caret of "a|b"
    } cases[] = {
        {' ', "a b"},
        {'~', "a~b"},
        {0x0410,
         "a\xC0"
         "b"},  // А
        {0x0416,
         "a\xC6"
         "b"},  // Ж
        {0x044F,
         "a\xFF"
         "b"},           // я
        {0x0401, "ab"},  // Ё: 0xA8 in the code page, outside А..я
        {0x0451, "ab"},  // ё
        {0x040F, "ab"},  // the letter just below А
        {0x0450, "ab"},  // and just above я
        {0x2116, "ab"},  // №
        {0xC6, "ab"},    // a CP1251 byte is no character typed
        {0xFF, "ab"},
        {0x80, "ab"},
        {127, "ab"},
        {31, "ab"},
        {13, "ab"},
        {9, "ab"},
        {0, "ab"},
        {-1, "ab"},
        {0x10000, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unicode);
        TextBox box = make_box("ab", 1);
        key(&box, 'x', c.unicode);
        EXPECT_STREQ(box.text, c.want);
        EXPECT_EQ(box.cursor, std::strlen(c.want) == 3 ? 2 : 1);
    }
}

TEST_F(WidgetsTest, UnfocusedBoxIgnoresKeys) {
    TextBox box = make_box("ab", 2);
    box.focused = 0;
    key(&box, 'c', 'c');
    key(&box, KEY_BACKSPACE, 8);
    EXPECT_STREQ(box.text, "ab");
    EXPECT_EQ(box.cursor, 2);
}

// The text's width plus the new character's width (each as text_width, one less than
// the sum of the glyph widths) must stay within width - 14.
TEST_F(WidgetsTest, TypingStopsAtTheBoxWidth) {
    TextBox box = make_box("", 0);
    for (int i = 0; i < 100; ++i) key(&box, 'a', 'a');
    // 'a' is 5 wide: 29 of them give 144 + 4 > 144, 28 give 139 + 4 <= 144.
    EXPECT_EQ(strlen(box.text), 29u);
    EXPECT_EQ(box.cursor, 29);
    EXPECT_LE(text_width(box.text) - glyph_width('a') + text_width("a"), 144);
    EXPECT_GT(text_width(box.text) + text_width("a"), 144);

    // The test is by width, not by count: after 18 'W' (8 wide, text width 143) an 'a'
    // (143 + 4) no longer fits, but a '|' (143 + 1) still does.
    box = make_box("", 0);
    for (int i = 0; i < 100; ++i) key(&box, 'W', 'W');
    EXPECT_EQ(strlen(box.text), 18u);
    key(&box, 'a', 'a');
    EXPECT_EQ(strlen(box.text), 18u);
    key(&box, '|', '|');
    EXPECT_EQ(strlen(box.text), 19u);
    EXPECT_EQ(text_width(box.text), 145);  // 143 + 2: the limit counts 143 + (2 - 1)
    key(&box, '|', '|');
    EXPECT_EQ(strlen(box.text), 19u);

    // Cyrillic letters are measured by their own glyphs: Ж (0xC6) as wide as its glyph.
    box = make_box("", 0);
    for (int i = 0; i < 100; ++i) key(&box, 'x', 0x0416);
    const int n = static_cast<int>(strlen(box.text));
    ASSERT_GT(n, 0);
    EXPECT_EQ(box.text[0], '\xC6');
    EXPECT_LE(text_width(box.text) - glyph_width(0xC6) + text_width("\xC6"), 144);
    EXPECT_GT(text_width(box.text) + text_width("\xC6"), 144);
}

TEST_F(WidgetsTest, TextNeverOverflowsItsArray) {
    // A box far wider than 255 narrow glyphs: the array bounds the text, not the width.
    TextBox box = make_box("", 0, 100000);
    for (int i = 0; i < 400; ++i) key(&box, '|', '|');
    EXPECT_EQ(strlen(box.text), 255u);
    EXPECT_EQ(box.cursor, 255);
    key(&box, KEY_HOME);
    key(&box, 'x', 'x');
    EXPECT_EQ(box.text[0], '|');
    EXPECT_EQ(box.text[255], 0);
}

TEST_F(WidgetsTest, UnterminatedTextIsReadWithinItsArray) {
    // An owner that filled all 256 bytes: drawing and editing stay inside the array
    // (the sanitizer build checks the reads) and the last byte becomes the terminator.
    TextBox box = make_box("", 0, 100000);
    memset(box.text, 'a', sizeof box.text);
    box.cursor = 300;
    textbox_draw(fb.data(), &box);
    key(&box, KEY_END);
    EXPECT_EQ(box.cursor, 255);
    EXPECT_EQ(box.text[255], 0);
}

TEST_F(WidgetsTest, ClickOutsideTakesFocusAndShowsPlaceholder) {
    TextBox box = make_box("", 0);
    click(&box, BX + 50, BY + 11);  // one row below the box
    EXPECT_EQ(box.focused, 0);
    key(&box, 'a', 'a');
    EXPECT_STREQ(box.text, "");

    textbox_draw(fb.data(), &box);
    std::vector<uint32_t> want(SCREEN_W * SCREEN_H, 0);
    draw_text(want.data(), BX, BY, box.placeholder, 128, 128, 128, 255);
    EXPECT_TRUE(fb == want) << "an empty unfocused box shows only its placeholder";

    // Focused again, the placeholder gives way to the caret.
    click(&box, BX + 5, BY);
    EXPECT_EQ(box.focused, 1);
    fb.assign(fb.size(), 0);
    textbox_draw(fb.data(), &box);
    EXPECT_EQ(px(BX - 1, BY), WHITE);
}

struct HitCase {
    int mx, my;
    int focused;
};

TEST_F(WidgetsTest, FocusAreaEdges) {
    // The box spans x - left_margin .. x + width - 1 and y - 5 .. y + 10.
    const HitCase cases[] = {
        {BX - 1, BY, 1},        {BX - 2, BY, 0},        {BX + 146, BY - 5, 1}, {BX + 146, BY - 6, 0},
        {BX + 146, BY + 10, 1}, {BX + 146, BY + 11, 0}, {BX + 158, BY, 0},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << "," << c.my);
        TextBox box = make_box("hello", 5);
        box.focused = 1 - c.focused;
        click(&box, c.mx, c.my);
        EXPECT_EQ(box.focused, c.focused);
        EXPECT_STREQ(box.text, "hello");
    }
}

TEST_F(WidgetsTest, ClickPlacesCaretAtNearestBoundary) {
    for (int p = -1; p <= 40; ++p) {
        SCOPED_TRACE(p);
        TextBox box = make_box("hello", 5);
        box.focused = 0;
        click(&box, BX + p, BY);
        EXPECT_EQ(box.focused, 1);
        EXPECT_EQ(box.cursor, text_index_at("hello", p));
    }
}

TEST_F(WidgetsTest, ClearButtonEmptiesTheBox) {
    for (int mx : {BX + 158 - 11, BX + 158 - 1}) {
        TextBox box = make_box("hello", 3);
        box.focused = 0;
        click(&box, mx, BY - 5);
        EXPECT_STREQ(box.text, "");
        EXPECT_EQ(box.cursor, 0);
        EXPECT_EQ(box.focused, 1);
    }
    // One pixel left of the button is text: the caret moves, nothing is cleared.
    TextBox box = make_box("hello", 3);
    click(&box, BX + 158 - 12, BY);
    EXPECT_STREQ(box.text, "hello");
    EXPECT_EQ(box.cursor, 5);
}

TEST_F(WidgetsTest, MaskedBoxMeasuresTheMaskGlyphs) {
    ASSERT_EQ(glyph_width(TEXTBOX_MASK_GLYPH), 6);
    // "iii" is narrow (3 x 3 pixels) but shows as three 6-pixel mask glyphs.
    TextBox box = make_box("iii", 0, 158, 1);
    box.focused = 0;
    click(&box, BX + 9, BY);
    EXPECT_EQ(box.cursor, 1);  // on the mask row: 0 + 3 >= 9 fails, 6 + 3 >= 9 holds
    click(&box, BX + 15, BY);
    EXPECT_EQ(box.cursor, 2);

    key(&box, KEY_END);
    textbox_draw(fb.data(), &box);
    EXPECT_EQ(px(BX + 17, BY), WHITE);  // x + 3 * 6 - 1
    EXPECT_NE(px(BX + text_width("iii"), BY + 8), WHITE);

    // Typing is measured on the mask too: 6-pixel glyphs, whatever is typed.
    box = make_box("", 0, 158, 1);
    for (int i = 0; i < 100; ++i) key(&box, 'i', 'i');
    EXPECT_EQ(strlen(box.text), 24u);  // 24 * 6 - 1 + 5 = 148 > 144; 23 * 6 - 1 + 5 = 142
    EXPECT_EQ(box.text[23], 'i');
}

TEST_F(WidgetsTest, MaskedDrawShowsOnlyMaskGlyphs) {
    TextBox box = make_box("pw", 2, 158, 1);
    box.focused = 0;
    textbox_draw(fb.data(), &box);
    std::vector<uint32_t> want(SCREEN_W * SCREEN_H, 0);
    draw_text(want.data(), BX, BY, "\x8D\x8D", 255, 255, 255, 255);
    draw_char(want.data(), BX + 158 - 11, BY - 1, TEXTBOX_CLEAR_GLYPH, 128, 128, 128, 255);
    EXPECT_TRUE(fb == want);
}

TEST_F(WidgetsTest, CaretColumn) {
    struct {
        const char* text;
        int cursor;
        int column;
    } cases[] = {{"", 0, BX - 1}, {"ab", 0, BX - 1}, {"ab", 1, BX + 4}, {"ab", 2, BX + 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.cursor);
        fb.assign(fb.size(), 0);
        TextBox box = make_box(c.text, c.cursor);
        textbox_draw(fb.data(), &box);
        for (int y = BY - 3; y <= BY + 8; ++y) EXPECT_EQ(px(c.column, y), WHITE) << y;
        EXPECT_NE(px(c.column, BY - 4), WHITE);
        EXPECT_NE(px(c.column, BY + 9), WHITE);
    }
}

TEST_F(WidgetsTest, CheckboxTogglesOncePerPress) {
    CheckBox box{200, 200, 0, 0};
    // A press held over four passes, released, then pressed again.
    const int buttons[] = {0, MOUSE_LEFT, MOUSE_LEFT, MOUSE_LEFT, MOUSE_LEFT, 0, MOUSE_RIGHT, MOUSE_RIGHT};
    const int ticked[] = {0, 1, 1, 1, 1, 1, 0, 0};
    int before = 0;
    for (int i = 0; i < 8; ++i) {
        checkbox_handle(205, 205, buttons[i], before, &box);
        EXPECT_EQ(box.ticked, ticked[i]) << "pass " << i;
        before = buttons[i];
    }
    // A fresh press outside does nothing.
    checkbox_handle(220, 205, MOUSE_LEFT, 0, &box);
    EXPECT_EQ(box.ticked, 0);
}

TEST_F(WidgetsTest, CheckboxSquareIncludesRightAndBottomEdges) {
    const HitCase cases[] = {
        {200, 200, 1}, {212, 212, 1}, {212, 200, 1}, {200, 212, 1},
        {213, 205, 0}, {205, 213, 0}, {199, 205, 0}, {205, 199, 0},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << "," << c.my);
        CheckBox box{200, 200, 0, 0};
        checkbox_handle(c.mx, c.my, 0, 0, &box);
        EXPECT_EQ(box.hover, c.focused);
        checkbox_handle(c.mx, c.my, MOUSE_LEFT, 0, &box);
        EXPECT_EQ(box.ticked, c.focused);
    }
}

TEST_F(WidgetsTest, CheckboxDraw) {
    CheckBox box{200, 200, 1, 1};
    checkbox_draw(fb.data(), &box);
    std::vector<uint32_t> want(SCREEN_W * SCREEN_H, 0);
    draw_char(want.data(), 202, 202, CHECKBOX_TICK_GLYPH, 128, 128, 128, 255);
    draw_rect(want.data(), 200, 200, 12, 12, 255, 255, 255, 255);
    EXPECT_TRUE(fb == want);
    EXPECT_EQ(px(212, 212), WHITE);

    box.hover = 0;
    checkbox_draw(fb.data(), &box);
    EXPECT_EQ(px(212, 212), 0x808080u);
    EXPECT_EQ(px(200, 200), 0x808080u);
}

}  // namespace
