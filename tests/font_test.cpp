// The built-in font's blob layout, the text operations' arithmetic, escapes and
// clipping, and blend_pixel.
#include "gfx/font.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gfx/cp1251.h"
#include "gfx/font_widths.h"
#include "tests/framebuffer_fixture.h"

namespace {

// Checks the font from its packed data up to whole lines of text. A small decoder reads glyph
// coverage straight from the blob, and the layout and content tests use it to judge glyphs without
// calling the drawing code. The drawing test then uses the same decoder to predict what draw_char
// must produce. The text tests mostly draw one string in two ways into separate framebuffers and
// require equal pixels, while the guards around a framebuffer show whether clipping kept writes
// inside it.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }
};

// Coverage 0..3 of pixel (col, row) of glyph c, read straight from the blob.
int coverage(int c, int col, int row) {
    // A record is one width byte followed by two-bit pixels in row order, four to a byte with the
    // lowest bits first. For width 6, pixel (2, 1) is number 8, so it sits in the lowest two bits
    // of rec[3].
    const uint8_t* rec = font_data + font_index[c];
    const int n = row * rec[0] + col;
    return (rec[1 + n / 4] >> ((n % 4) * 2)) & 3;
}

bool has_ink(int c) {
    for (int row = 0; row < FONT_HEIGHT; ++row)
        for (int col = 0; col < glyph_width(c); ++col)
            if (coverage(c, col, row)) return true;
    return false;
}

TEST_F(FontTest, BlobRecordsChainInCodeOrder) {
    EXPECT_EQ(font_index[0], 0);
    for (int c = 0; c < 256; ++c) {
        // Reading the width as signed turns a byte of 128 or more negative, so the range checks
        // below reject it.
        const int w = static_cast<int8_t>(font_data[font_index[c]]);
        ASSERT_EQ(w, FONT_WIDTHS[c]) << "code " << c;
        ASSERT_GE(w, 2);
        ASSERT_LE(w, 12);
        // The next record follows directly: one width byte plus the pixels rounded up to whole
        // bytes. Width 5 has 50 pixels, which take 13 bytes, so the step is 14.
        const int next = font_index[c] + 1 + (w * 10 + 3) / 4;
        if (c < 255)
            ASSERT_EQ(font_index[c + 1], next) << "code " << c;
        else
            EXPECT_EQ(next, FONT_DATA_SIZE);
        // Bit pairs past the last pixel of a record are zero.
        const int pixels = w * 10;
        // Ten rows of an odd width leave two pixels in the last byte, so its upper four bits must
        // be zero. Even widths fill the last byte completely.
        if (pixels % 4) {
            EXPECT_EQ(font_data[next - 1] >> ((pixels % 4) * 2), 0) << "code " << c;
        }
    }
}

TEST_F(FontTest, RecordSizesOfTheWidthTable) {
    EXPECT_EQ(font_record_size(5), 14);
    EXPECT_EQ(font_record_size(6), 16);
    EXPECT_EQ(font_record_size(10), 26);
    EXPECT_EQ(font_record_size(12), 31);
    struct Case {
        int code, width;
    } cases[] = {{0x00, 5},  {0x10, 9}, {0x20, 5},  {0x41, 6}, {0x4D, 8}, {0x7C, 2},
                 {0x81, 12}, {0x8D, 6}, {0xA8, 10}, {0xB8, 5}, {0xC6, 8}, {0xFF, 5}};
    for (const Case& k : cases) EXPECT_EQ(glyph_width(k.code), k.width) << "code " << k.code;
}

TEST_F(FontTest, GlyphContents) {
    for (int c : {0x00, 0x14, 0x17, 0x1F, 0x20}) EXPECT_FALSE(has_ink(c)) << "code " << c;
    for (int c = 0x21; c <= 0x7E; ++c) EXPECT_TRUE(has_ink(c)) << "code " << c;
    for (int c = 0xC0; c <= 0xFF; ++c) EXPECT_TRUE(has_ink(c)) << "code " << c;
    for (int c : {0x01, 0x03, 0x81, 0x8D, 0xB8, 0xBD}) EXPECT_TRUE(has_ink(c)) << "code " << c;
    // 0xA8 is the same filled block as 0x01, not a letter.
    EXPECT_EQ(std::memcmp(font_data + font_index[0x01], font_data + font_index[0xA8], 26), 0);
}

TEST_F(FontTest, LettersKeepTheirLastColumnAsSpacing) {
    for (int c = 0; c < 256; ++c) {
        // These codes must leave their last column blank, because neighbouring glyphs are drawn
        // with no extra gap between them.
        const bool letter = (c >= 0x21 && c <= 0x7E) || c >= 0xC0 || c == 0xB8;
        if (!letter) continue;
        for (int row = 0; row < FONT_HEIGHT; ++row)
            EXPECT_EQ(coverage(c, glyph_width(c) - 1, row), 0) << "code " << c << " row " << row;
    }
}

// Sixteen bytes are one complete record of width 6, so the comparison covers the width byte as
// well as the drawing.
TEST_F(FontTest, LatinAndCyrillicShareOneBaseline) {
    // H and Н, C and С, T and Т are the same drawings.
    for (auto [latin, cyrillic] : {std::pair{0x48, 0xCD}, {0x43, 0xD1}, {0x54, 0xD2}, {0x41, 0xC0}})
        EXPECT_EQ(std::memcmp(font_data + font_index[latin], font_data + font_index[cyrillic], 16), 0);
}

TEST_F(FontTest, TextWidths) {
    // The width is the sum of the glyph widths less one for the last spacing column, so empty text
    // gives -1 and callers must allow for that.
    EXPECT_EQ(text_width(""), -1);
    EXPECT_EQ(text_width("A"), 5);
    EXPECT_EQ(text_width_n("ABC", 2), 11);
    // A count beyond the end of the string stops at the terminator.
    EXPECT_EQ(text_width_n("AB", 10), 11);
    EXPECT_EQ(text_width_n("AB", 0), -1);
    // Controls are counted with their glyph widths: 0x08 is 10, 'w' 6, '\n' 10.
    EXPECT_EQ(text_width("\bwA"), 10 + 6 + 6 - 1);
    EXPECT_EQ(text_width("a\nb"), 5 + 10 + 5 - 1);
    EXPECT_EQ(text_width("Вход"_cp1251), 6 + 6 + 6 + 6 - 1);
}

// The index is a caret position that moves on just past the middle of a glyph. With A and B both 6
// wide, 3 still gives 0 and 4 gives 1, then 9 gives 1 and 10 gives 2. Positions outside the text
// clamp to its ends.
TEST_F(FontTest, TextIndexAt) {
    struct Case {
        const char* s;
        int p, index;
    } cases[] = {
        {"AB", -5, 0}, {"AB", 0, 0},  {"AB", 3, 0},   {"AB", 4, 1},
        {"AB", 9, 1},  {"AB", 10, 2}, {"AB", 500, 2}, {"", 7, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(text_index_at(k.s, k.p), k.index) << k.s << " at " << k.p;
}

TEST_F(FontTest, BlendArithmetic) {
    GuardedFramebuffer fb(rgb(255, 255, 255));
    uint32_t* p = fb.pixels();
    blend_pixel(p, 0, 0, 0, 0, 0, 0);  // alpha 0 still rewrites: 255 * 255 >> 8
    EXPECT_EQ(fb.at(0, 0), rgb(254, 254, 254));
    blend_pixel(p, 1, 0, 255, 255, 255, 254);  // toward white tops out at 254
    EXPECT_EQ(fb.at(1, 0), rgb(254, 254, 254));
    blend_pixel(p, 2, 0, 12, 34, 56, 255);  // opaque is a plain store
    EXPECT_EQ(fb.at(2, 0), rgb(12, 34, 56));
    fb.set(3, 0, rgb(50, 0, 255));
    blend_pixel(p, 3, 0, 200, 255, 0, 100);
    // The new colour weighs 100 and the old one 155, giving 108, 99 and 154.
    EXPECT_EQ(fb.at(3, 0), rgb((100 * 200 + 155 * 50) >> 8, (100 * 255) >> 8, (155 * 255) >> 8));
    for (auto [x, y] : {std::pair{-1, 0}, {SCREEN_W, 0}, {0, -1}, {0, SCREEN_H}, {-100000, 100000}})
        blend_pixel(p, x, y, 1, 2, 3, 255);
    EXPECT_TRUE(fb.guards_intact());
}

TEST_F(FontTest, DrawCharBlendsEveryPixelOfItsBox) {
    GuardedFramebuffer fb(rgb(100, 100, 100));
    EXPECT_EQ(draw_char(fb.pixels(), 20, 30, 'A', 255, 255, 255, 255), 26);
    for (int row = -1; row <= FONT_HEIGHT; ++row)
        for (int col = -1; col <= 6; ++col) {
            const bool inside = row >= 0 && row < FONT_HEIGHT && col >= 0 && col < 6;
            uint32_t want = rgb(100, 100, 100);
            if (inside) {
                // Coverage 0 to 3 scales the alpha to 0, 85, 170 or 255. Blank pixels of the box
                // are blended too, which takes the background from 100 to 99.
                const uint32_t a = 255 * coverage('A', col, row) / 3;
                const uint32_t v = a == 255 ? 255 : (a * 255 + (255 - a) * 100) >> 8;
                want = rgb(v, v, v);
            }
            EXPECT_EQ(fb.at(20 + col, 30 + row), want) << col << "," << row;
        }
}

TEST_F(FontTest, GlyphHalfOffTheScreenDrawsItsVisibleHalf) {
    GuardedFramebuffer clipped, whole;
    // Three columns fall off the left edge and only the top four rows stay on the screen, so
    // column 3 of the glyph lands on x 0.
    draw_char(clipped.pixels(), -3, SCREEN_H - 4, 'W', 255, 255, 255, 255);
    draw_char(whole.pixels(), 10, 100, 'W', 255, 255, 255, 255);
    EXPECT_TRUE(clipped.guards_intact());
    for (int row = 0; row < 4; ++row)
        for (int col = 3; col < 8; ++col)
            EXPECT_EQ(clipped.at(col - 3, SCREEN_H - 4 + row), whole.at(10 + col, 100 + row));
    draw_char(clipped.pixels(), SCREEN_W - 2, -5, 0x81, 255, 255, 255, 255);
    EXPECT_TRUE(clipped.guards_intact());
}

TEST_F(FontTest, DrawTextLinesAndReturns) {
    GuardedFramebuffer a, b;
    EXPECT_EQ(draw_text(a.pixels(), 7, 9, "", 255, 255, 255, 255), 7);
    EXPECT_TRUE(a.same_pixels(b));
    // The result is the x after the last line, counted from the starting x again after the line
    // break. Lines are 12 pixels apart, hence y 21 below.
    EXPECT_EQ(draw_text(a.pixels(), 7, 9, "ab\ncd", 255, 255, 255, 255), 7 + 5 + 5);
    draw_text(b.pixels(), 7, 9, "ab", 255, 255, 255, 255);
    draw_text(b.pixels(), 7, 21, "cd", 255, 255, 255, 255);
    EXPECT_TRUE(a.same_pixels(b));
}

TEST_F(FontTest, ColourEscapes) {
    struct Case {
        char letter;
        uint32_t colour;
    } cases[] = {{'b', rgb(0, 0, 255)}, {'g', rgb(192, 192, 192)}, {'o', rgb(255, 216, 32)},
                 {'r', rgb(255, 0, 0)}, {'w', rgb(255, 255, 255)}, {'q', rgb(10, 20, 30)}};
    for (const Case& k : cases) {
        GuardedFramebuffer a, b;
        // The colour has to survive the line break, since X is drawn on the second line. The
        // unknown letter q is consumed but leaves the caller's colour in force.
        const char s[] = {'\b', k.letter, '\n', 'X', 0};
        EXPECT_EQ(draw_text(a.pixels(), 5, 5, s, 10, 20, 30, 255), 5 + 7);
        const uint32_t c = k.colour;
        draw_text(b.pixels(), 5, 17, "X", (c >> 16) & 255, (c >> 8) & 255, c & 255, 255);
        EXPECT_TRUE(a.same_pixels(b)) << "escape " << k.letter;
    }
}

TEST_F(FontTest, EscapeAsLastByteStopsAtTheEnd) {
    GuardedFramebuffer a, b;
    const char s[] = {'a', '\b', 0, 'Z', 'Z', 0};  // bytes after the end must stay unread
    // An end of 5 is the width of the a alone. Skipping two bytes for the escape would jump over
    // the terminator and draw the Z glyphs.
    EXPECT_EQ(draw_text(a.pixels(), 0, 0, s, 255, 255, 255, 255), 5);
    draw_text(b.pixels(), 0, 0, "a", 255, 255, 255, 255);
    EXPECT_TRUE(a.same_pixels(b));
}

TEST_F(FontTest, ClippedTextThatFitsIsDrawnWhole) {
    GuardedFramebuffer a, b;
    const char* s = "Hello";
    // Adding one restores the last spacing column, so this is the tightest width that holds the
    // text without dots.
    const int w = text_width(s) + 1;
    EXPECT_EQ(draw_text_clipped(a.pixels(), 3, 4, w, s, 255, 255, 255, 255), 3 + w);
    draw_text(b.pixels(), 3, 4, s, 255, 255, 255, 255);
    EXPECT_TRUE(a.same_pixels(b));
}

TEST_F(FontTest, ClippedTextGetsDots) {
    GuardedFramebuffer a, b;
    // Limit 3 + 30 - 5: A B C D end at 27 (before 28), E would not; the rest is too wide.
    EXPECT_EQ(draw_text_clipped(a.pixels(), 3, 4, 30, "ABCDEFGH", 255, 255, 255, 255), 3 + 24 + 9);
    draw_text(b.pixels(), 3, 4, "ABCD...", 255, 255, 255, 255);
    EXPECT_TRUE(a.same_pixels(b));
}

TEST_F(FontTest, ClippedTextDrawsControlsAsGlyphs) {
    GuardedFramebuffer a, b;
    // Unlike draw_text, the clipped form gives line breaks and escapes no special meaning: all
    // four bytes advance x on the same line in the same colour.
    const char s[] = {'a', '\n', '\b', 'r', 0};
    const int end = draw_text_clipped(a.pixels(), 0, 0, 200, s, 255, 255, 255, 255);
    int x = 0;
    for (const char* p = s; *p; ++p)
        x = draw_char(b.pixels(), x, 0, static_cast<unsigned char>(*p), 255, 255, 255, 255);
    EXPECT_EQ(end, x);
    EXPECT_TRUE(a.same_pixels(b));
}

}  // namespace
