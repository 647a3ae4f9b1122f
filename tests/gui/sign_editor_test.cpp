// The sign editor under SDL's dummy video driver, driven by synthetic events through the
// scripted pump (stage i is what pump call i of the editor sees): finding the sign under
// the click, typing, the justification buttons, confirming, Escape, deleting, the
// window-close request, and the editor opened from the main loop with the sign tool.
#include "app/sign_editor.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/signs.h"
#include "app/ui_state.h"
#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "platform/video.h"
#include "sim/elements.h"
#include "sim/world.h"
#include "store/save.h"
#include "tests/gui/dialog_fixture.h"
#include "tests/gui/main_loop_fixture.h"
#include "tests/gui/scripted_pump.h"
#include "tests/gui/sdl_events.h"
#include "tests/sign_fixture.h"

namespace {

using namespace sdl_events;

constexpr int X = 210;  // the editor box's corner
constexpr int Y = 152;
constexpr uint32_t BACKGROUND = 0x406080;  // what the main loop left on screen
// The row under the text box: the justification buttons follow the label, the delete
// button sits at the right end.
constexpr int ROW_Y = Y + 42;
constexpr int JUSTIFY_X = X + 80;
constexpr int DELETE_X = X + 134;
constexpr int DELETE_RIGHT = X + 189;

// One text line in the editor's cleared box must be `text` drawn alone on black there,
// in white or the given grey.
void expect_line(const uint32_t* fb, const char* text, int x, int y, int x_end, int grey = 255) {
    std::vector<uint32_t> want(SCREEN_W * SCREEN_H, 0);
    draw_text(want.data(), x, y, text, grey, grey, grey, 255);
    bool lit = false;
    for (int row = y; row < y + FONT_HEIGHT; ++row)
        for (int col = x; col < x_end; ++col) {
            ASSERT_EQ(fb[row * SCREEN_W + col], want[row * SCREEN_W + col]) << "pixel " << col << "," << row;
            lit = lit || want[row * SCREEN_W + col] != 0;
        }
    EXPECT_TRUE(lit);
}

void expect_title(const uint32_t* fb, const char* title) { expect_line(fb, title, X + 8, Y + 8, X + 120); }

class SignEditorTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        fb.assign(SCREEN_W * SCREEN_H, BACKGROUND);
    }

    // Runs the editor at (px, py) over the given stages.
    void edit(int px, int py, std::vector<Stage> stages) {
        arm_script(std::move(stages));
        sign_editor(fb.data(), px, py);
    }
};

TEST_F(SignEditorTest, NewSignTakesTheFirstFreeSlotAndTheTypedText) {
    put_sign(0, 10, 300, 0, "zero");
    put_sign(2, 500, 300, 0, "two");
    edit(300, 200, {typed('H'), typed('i'), typed('!'), {key(SDLK_RETURN)}});
    EXPECT_EQ(pump_calls, 4u);
    EXPECT_STREQ(sign_table[1].text, "Hi!");
    EXPECT_EQ(sign_table[1].x, 300);
    EXPECT_EQ(sign_table[1].y, 200);
    EXPECT_EQ(sign_table[1].justify, 1);
    EXPECT_STREQ(sign_table[0].text, "zero");
    EXPECT_STREQ(sign_table[2].text, "two");
    expect_title(fb.data(), "New sign:");
    expect_line(fb.data(), "Подтверждаю:"_cp1251, X + 8, Y + 46, X + 49);
    // Outside the box the screen is darkened once: black at alpha 192 over it.
    const uint32_t dark = ((0x40 * 63) >> 8) << 16 | ((0x60 * 63) >> 8) << 8 | ((0x80 * 63) >> 8);
    EXPECT_EQ(fb[5 * SCREEN_W + 5], dark);
    EXPECT_EQ(fb[420 * SCREEN_W + 600], dark);
    // A new sign has no delete button.
    EXPECT_EQ(fb[ROW_Y * SCREEN_W + DELETE_X], 0u);
}

TEST_F(SignEditorTest, TheButtonRowShowsEachPartWhole) {
    // Drawn alone, the label, each justification button and the delete button's glyph
    // and text must each end before the next part begins, all inside the box.
    put_sign(0, 300, 300, 0, "x");
    const SignBox sb = sign_box(0);
    edit(sb.x0 + 1, sb.y0 + 1, {{key(SDLK_ESCAPE)}, {key(SDLK_ESCAPE)}});
    std::vector<uint32_t> label(SCREEN_W * SCREEN_H, 0);
    const int label_end = draw_text(label.data(), X + 8, Y + 46, "Подтверждаю:"_cp1251, 255, 255, 255, 255);
    EXPECT_LT(label_end, JUSTIFY_X - 1) << "the label runs under the first button";
    expect_line(fb.data(), "Подтверждаю:"_cp1251, X + 8, Y + 46, JUSTIFY_X - 1);
    std::vector<uint32_t> del(SCREEN_W * SCREEN_H, 0);
    draw_text(del.data(), DELETE_X + 14, ROW_Y + 4, "Удалить"_cp1251, 255, 255, 255, 255);
    int ink_end = 0;
    for (int y = ROW_Y; y <= ROW_Y + 15; ++y)
        for (int x = DELETE_X; x < SCREEN_W; ++x)
            if (del[y * SCREEN_W + x]) ink_end = std::max(ink_end, x);
    EXPECT_LT(ink_end, DELETE_RIGHT - 1) << "the delete text runs into its frame";
    EXPECT_LT(DELETE_RIGHT, X + 192);
    for (int y = ROW_Y; y <= ROW_Y + 15; ++y) {
        EXPECT_EQ(fb[y * SCREEN_W + DELETE_X], 0xFFFFFFu);
        EXPECT_EQ(fb[y * SCREEN_W + DELETE_RIGHT], 0xFFFFFFu);
        EXPECT_EQ(fb[y * SCREEN_W + DELETE_RIGHT + 1], 0u);
        EXPECT_EQ(fb[y * SCREEN_W + JUSTIFY_X + 2 * 18 + 16], 0u) << "gap after the last button";
    }
}

TEST_F(SignEditorTest, ClickOnALabelEditsThatSignEdgesIncluded) {
    put_sign(0, 100, 300, 1, "first");
    put_sign(3, 400, 100, 0, "Label");
    const SignBox b = sign_box(3);
    struct Case {
        int px, py;
        bool edits;
    } cases[] = {
        {b.x0, b.y0, true},          {b.x0 + b.w, b.y0 + b.h, true}, {b.x0 + 5, b.y0 + 7, true},
        {b.x0 - 1, b.y0 + 7, false}, {b.x0 + b.w + 1, b.y0, false},  {b.x0 + 5, b.y0 + b.h + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        fb.assign(SCREEN_W * SCREEN_H, BACKGROUND);
        edit(c.px, c.py, {{key(SDLK_END)}, {key(SDLK_ESCAPE)}, {key(SDLK_ESCAPE)}});
        EXPECT_EQ(pump_calls, 3u);
        expect_title(fb.data(), c.edits ? "Edit sign:" : "New sign:");
        // The last frame, the box unfocused: the sign's text, or the grey placeholder.
        if (c.edits)
            expect_line(fb.data(), "Label", X + 25, Y + 25, X + 120);
        else
            expect_line(fb.data(), "[сообщение]"_cp1251, X + 25, Y + 25, X + 120, 128);
        EXPECT_EQ(fb[ROW_Y * SCREEN_W + DELETE_X], c.edits ? 0xFFFFFFu : 0u) << "the delete button";
        EXPECT_STREQ(sign_table[3].text, "Label");
        EXPECT_EQ(sign_table[3].justify, 0);
        EXPECT_EQ(sign_table[1].text[0], 0) << "a cancelled new sign stays free";
    }
}

TEST_F(SignEditorTest, EscapeFirstUnfocusesThenLeavesTheSignUnchanged) {
    put_sign(5, 200, 200, 2, "keep");
    const SignBox b = sign_box(5);
    edit(b.x0 + 2, b.y0 + 2,
         {typed('X'), {key(SDLK_ESCAPE)}, typed('Y'), {}, {key(SDLK_ESCAPE)}, {key(SDLK_RETURN)}});
    EXPECT_EQ(pump_calls, 5u) << "the second Escape ended the editor";
    EXPECT_STREQ(sign_table[5].text, "keep");
    EXPECT_EQ(sign_table[5].justify, 2);
    // The last frame: "keepX" typed before the first Escape, nothing after it, no caret.
    expect_line(fb.data(), "keepX", X + 25, Y + 25, X + 120);
}

TEST_F(SignEditorTest, TypingTakesPrintableAsciiAndCyrillicOnlyWithinTheBoxWidth) {
    std::vector<Stage> stages = {typed(SDLK_a, "Ж"), typed(SDLK_TAB, "\t"), typed('a'),
                                 typed('~'),         typed(SDLK_b, "é"),    typed(SDLK_BACKQUOTE, "Ё"),
                                 typed(SDLK_3, "№")};
    for (int i = 0; i < 40; ++i) stages.push_back(typed('W'));
    stages.push_back({key(SDLK_RETURN)});
    edit(300, 300, stages);
    const std::string text = sign_table[0].text;
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(0, 4), "Жa~W"_cp1251);
    EXPECT_EQ(text.find_first_not_of('W', 3), std::string::npos) << text;
    // Each character went in while the text's width plus its own stayed within 144.
    const int w = text_width("W");
    EXPECT_LE(text_width(text.substr(0, text.size() - 1).c_str()) + w, 144);
    EXPECT_GT(text_width(text.c_str()) + w, 144) << "stopped early";
}

TEST_F(SignEditorTest, NothingHappensWhenAllSlotsAreInUse) {
    for (int i = 0; i < MAX_SIGNS; ++i) put_sign(i, 20 + 35 * i, 100 + 10 * i, 0, "s");
    edit(300, 300, {{key(SDLK_RETURN)}});
    EXPECT_EQ(pump_calls, 0u);
    for (uint32_t p : fb) ASSERT_EQ(p, BACKGROUND);
    for (int i = 0; i < MAX_SIGNS; ++i) {
        EXPECT_STREQ(sign_table[i].text, "s");
        EXPECT_EQ(sign_table[i].x, 20 + 35 * i);
    }
    // A click on one of them still edits it.
    const SignBox b = sign_box(9);
    edit(b.x0 + 1, b.y0 + 1, {typed('!'), {key(SDLK_RETURN)}});
    EXPECT_STREQ(sign_table[9].text, "s!");
}

TEST_F(SignEditorTest, DeleteFreesTheSlotAndItsPlaceThenMakesANewSign) {
    put_sign(0, 300, 300, 1, "doomed");
    const SignBox b = sign_box(0);
    for (auto [mx, my] : {std::pair{DELETE_X, ROW_Y}, {DELETE_RIGHT, ROW_Y + 17}, {X + 160, Y + 50}}) {
        SCOPED_TRACE(testing::Message() << mx << "," << my);
        put_sign(0, 300, 300, 1, "doomed");
        edit(b.x0 + 3, b.y0 + 3, {typed('Z'), {press(mx, my)}, {release(mx, my)}});
        EXPECT_EQ(pump_calls, 3u);
        EXPECT_EQ(sign_table[0].text[0], 0);
        EXPECT_FALSE(sign_in_use(0));
    }
    fb.assign(SCREEN_W * SCREEN_H, BACKGROUND);
    edit(b.x0 + 3, b.y0 + 3, {{key(SDLK_ESCAPE)}, {key(SDLK_ESCAPE)}});
    EXPECT_EQ(pump_calls, 2u);
    expect_title(fb.data(), "New sign:");
    EXPECT_EQ(sign_table[0].x, b.x0 + 3) << "anchored at the click";
}

TEST_F(SignEditorTest, ClicksBesideTheDeleteButtonDoNotDelete) {
    put_sign(0, 300, 300, 1, "stays");
    const SignBox b = sign_box(0);
    for (auto [mx, my] : {std::pair{DELETE_X - 1, Y + 50},
                          {DELETE_RIGHT + 1, Y + 50},
                          {X + 160, ROW_Y - 1},
                          {X + 160, ROW_Y + 18}}) {
        SCOPED_TRACE(testing::Message() << mx << "," << my);
        edit(b.x0 + 3, b.y0 + 3, {{press(mx, my)}, {release(mx, my)}, {key(SDLK_ESCAPE)}});
        EXPECT_EQ(pump_calls, 3u);
        EXPECT_STREQ(sign_table[0].text, "stays");
    }
}

TEST_F(SignEditorTest, ConfirmedEmptyTextFreesTheSlot) {
    // Emptied with the clear button, or with Ctrl+Backspace; confirmed by Enter, OK or
    // the sign glyph.
    const int clear_x = 235 + 158 - 6, clear_y = 180;
    struct Case {
        const char* name;
        int confirm_x, confirm_y;  // 0: Enter
        bool ctrl_backspace;
    } cases[] = {
        {"clear, Enter", 0, 0, false},
        {"clear, OK", X + 100, Y + 70, false},
        {"Ctrl+Backspace, sign glyph", X + 15, Y + 28, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_sign(7, 300, 300, 0, "gone soon");
        const SignBox b = sign_box(7);
        std::vector<Stage> stages;
        if (c.ctrl_backspace) {
            stages.push_back({key(SDLK_BACKSPACE)});
        } else {
            stages.push_back({press(clear_x, clear_y)});
            stages.push_back({release(clear_x, clear_y)});
        }
        if (c.confirm_x) {
            stages.push_back({press(c.confirm_x, c.confirm_y)});
            stages.push_back({release(c.confirm_x, c.confirm_y)});
        } else {
            stages.push_back({key(SDLK_RETURN)});
        }
        arm_script(stages);
        if (c.ctrl_backspace)
            before_pass = [](size_t pass) { SDL_SetModState(pass == 0 ? KMOD_LCTRL : KMOD_NONE); };
        sign_editor(fb.data(), b.x0 + 1, b.y0 + 1);
        EXPECT_EQ(pump_calls, stages.size());
        EXPECT_FALSE(sign_in_use(7));
        SDL_SetModState(KMOD_NONE);
    }
}

TEST_F(SignEditorTest, ConfirmByOkAndSignGlyphAtTheirEdges) {
    const std::pair<int, int> points[] = {
        {X, Y + 64}, {X + 191, Y + 80}, {X + 9, Y + 22}, {X + 22, Y + 35}, {X + 15, Y + 28}};
    for (auto [mx, my] : points) {
        SCOPED_TRACE(testing::Message() << mx << "," << my);
        world_reset();
        edit(100, 100, {typed('o'), typed('k'), {press(mx, my)}, {release(mx, my)}});
        EXPECT_EQ(pump_calls, 4u) << "confirmed on the press, then waited for the release";
        EXPECT_STREQ(sign_table[0].text, "ok");
        EXPECT_EQ(mouse_state(nullptr, nullptr), 0);
    }
    // Just beside them nothing confirms; the click took the focus, so Escape cancels.
    for (auto [mx, my] : {std::pair{X + 8, Y + 28}, {X + 23, Y + 28}, {X + 192, Y + 70}, {X + 100, Y + 63}}) {
        SCOPED_TRACE(testing::Message() << mx << "," << my);
        world_reset();
        edit(100, 100, {typed('n'), {press(mx, my)}, {release(mx, my)}, {key(SDLK_ESCAPE)}});
        EXPECT_EQ(pump_calls, 4u);
        EXPECT_FALSE(sign_in_use(0));
    }
}

TEST_F(SignEditorTest, JustificationButtons) {
    struct Case {
        int mx, my, want;
    } cases[] = {
        {JUSTIFY_X, ROW_Y, 0},           {JUSTIFY_X + 17, ROW_Y + 17, 0}, {JUSTIFY_X + 18, ROW_Y, 1},
        {JUSTIFY_X + 35, ROW_Y + 17, 1}, {JUSTIFY_X + 36, ROW_Y + 8, 2},  {JUSTIFY_X + 53, ROW_Y + 17, 2},
        {JUSTIFY_X - 1, ROW_Y + 8, 1},   {JUSTIFY_X + 54, ROW_Y + 8, 1},  {JUSTIFY_X + 10, ROW_Y + 18, 1},
        {JUSTIFY_X + 10, ROW_Y - 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << "," << c.my);
        world_reset();
        fb.assign(SCREEN_W * SCREEN_H, BACKGROUND);
        edit(100, 100, {typed('j'), {press(c.mx, c.my)}, {release(c.mx, c.my)}, {}, {key(SDLK_RETURN)}});
        EXPECT_EQ(sign_table[0].justify, c.want);
        EXPECT_STREQ(sign_table[0].text, "j");
        // The chosen button is drawn filled white, the others framed.
        for (int i = 0; i < 3; ++i) {
            const uint32_t inside = fb[(ROW_Y + 2) * SCREEN_W + JUSTIFY_X + 2 + 18 * i];
            EXPECT_EQ(inside, i == c.want ? 0xFFFFFFu : 0u) << "button " << i;
        }
    }
}

TEST_F(SignEditorTest, QuitRequestKeepsTheTypedTextAndJustification) {
    put_sign(2, 300, 300, 1, "old");
    const SignBox b = sign_box(2);
    edit(b.x0 + 2, b.y0 + 2,
         {typed('!'), {press(JUSTIFY_X + 5, Y + 50)}, {release(JUSTIFY_X + 5, Y + 50)}, {quit_request()}});
    EXPECT_EQ(pump_calls, 4u);
    EXPECT_STREQ(sign_table[2].text, "old!");
    EXPECT_EQ(sign_table[2].justify, 0);
    // A new sign, too. (The first pump after a quit request polls nothing: the library
    // left the end marker of the interrupted poll in the queue.)
    edit(50, 50, {{}, typed('n'), typed('e'), typed('w'), {quit_request()}});
    EXPECT_STREQ(sign_table[0].text, "new");
    EXPECT_EQ(sign_table[0].justify, 1);
}

TEST_F(SignEditorTest, HeldPressWaitsForItsReleaseBeforeTheEditorShows) {
    // The press that opened the editor is still down, over where OK will be.
    SDL_Event down = press(X + 100, Y + 70);
    SDL_PushEvent(&down);
    event_pump();
    edit(100, 100, {{}, {}, {release(X + 100, Y + 70)}, typed('a'), {key(SDLK_RETURN)}});
    EXPECT_EQ(pump_calls, 5u);
    EXPECT_STREQ(sign_table[0].text, "a");
}

TEST_F(SignEditorTest, EditingOpensWithTheSignsTextAndCaretAtItsEnd) {
    put_sign(1, 300, 300, 0, "abc");
    const SignBox b = sign_box(1);
    edit(b.x0 + 1, b.y0 + 1, {typed('d'), {key(SDLK_HOME)}, typed('0'), {key(SDLK_RETURN)}});
    EXPECT_STREQ(sign_table[1].text, "0abcd");
    EXPECT_EQ(sign_table[1].justify, 0);
}

TEST_F(SignEditorTest, ASignPlacedInTheEditorSurvivesASaveRoundTrip) {
    edit(123, 234,
         {typed('r'),
          typed('t'),
          {press(JUSTIFY_X + 40, Y + 50)},
          {release(JUSTIFY_X + 40, Y + 50)},
          {key(SDLK_RETURN)}});
    ASSERT_STREQ(sign_table[0].text, "rt");
    const std::vector<uint8_t> bytes = save_encode(0, 0, SIM_W, SIM_H);
    ASSERT_FALSE(bytes.empty());
    world_reset();
    ASSERT_EQ(save_decode(bytes.data(), bytes.size(), 1, 0, 0), 0);
    EXPECT_STREQ(sign_table[0].text, "rt");
    EXPECT_EQ(sign_table[0].x, 123);
    EXPECT_EQ(sign_table[0].y, 234);
    EXPECT_EQ(sign_table[0].justify, 2);
}

TEST_F(SignEditorTest, ACyrillicSignSurvivesASaveRoundTrip) {
    // "Вулкан" as a Russian keyboard delivers it: each key with its letter as UTF-8 text.
    const char* const letters[] = {"В", "у", "л", "к", "а", "н"};
    const SDL_Keycode keys[] = {SDLK_d, SDLK_e, SDLK_k, SDLK_r, SDLK_f, SDLK_y};
    std::vector<Stage> stages;
    for (int i = 0; i < 6; ++i) stages.push_back(typed(keys[i], letters[i]));
    stages.push_back({key(SDLK_RETURN)});
    edit(200, 100, stages);
    ASSERT_STREQ(sign_table[0].text, "Вулкан"_cp1251);
    const std::vector<uint8_t> bytes = save_encode(0, 0, SIM_W, SIM_H);
    ASSERT_FALSE(bytes.empty());
    world_reset();
    ASSERT_EQ(save_decode(bytes.data(), bytes.size(), 1, 0, 0), 0);
    EXPECT_STREQ(sign_table[0].text, "Вулкан"_cp1251);
    EXPECT_EQ(sign_table[0].x, 200);
    EXPECT_EQ(sign_table[0].y, 100);
}

// The editor opened from the main loop by the sign tool.
class SignToolTest : public MainLoopTest {
protected:
    void TearDown() override {
        disarm_script();
        MainLoopTest::TearDown();
    }
};

TEST_F(SignToolTest, ClickOnALabelWithTheSignToolEditsItAndTheLabelIsDrawn) {
    paused = 1;
    ui.sl = TOOL_SIGN;
    put_sign(0, 100, 300, 1, "hello");
    pass();
    const SignBox b = sign_box(0);
    EXPECT_EQ(pixel(b.x0, b.y0), 0xC0C0C0u) << "the label is drawn by the loop";
    // Pump 0 is the pass's own, pump 1 the editor's wait for the release.
    arm_script({{press(b.x0 + 4, b.y0 + 4)}, {release(b.x0 + 4, b.y0 + 4)}, typed('!'), {key(SDLK_RETURN)}});
    pass();
    EXPECT_EQ(pump_calls, 4u);
    expect_title(framebuffer, "Edit sign:");
    EXPECT_STREQ(sign_table[0].text, "hello!");
    disarm_script();
    pass();
    EXPECT_EQ(pixel(sign_box(0).x0 + sign_box(0).w, b.y0), 0xC0C0C0u) << "the wider label";
}

TEST_F(SignToolTest, TheClickThatConfirmsDoesNotPaintUnderTheEditor) {
    // The sign tool on the right button, dust on the left: confirming with a left click
    // on OK must not start a dust stroke there once the editor is gone.
    paused = 1;
    ui.sl = DUST;
    ui.sr = TOOL_SIGN;
    arm_script({{press(300, 100, SDL_BUTTON_RIGHT)},
                {release(300, 100, SDL_BUTTON_RIGHT)},
                typed('s'),
                {press(X + 100, Y + 70)},
                {},
                {release(X + 100, Y + 70)}});
    pass();
    EXPECT_EQ(pump_calls, 6u);
    EXPECT_STREQ(sign_table[0].text, "s");
    disarm_script();
    pass();
    pass();
    EXPECT_EQ(particle_count(), 0);
}

}  // namespace
