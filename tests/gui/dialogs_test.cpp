// The stock dialogs under SDL's dummy video driver, driven by synthetic events through
// the real event pump: exits by key and by click, the waits for the mouse release, the
// window-close request, and the pixels of the frame, texts and buttons.
//
// A blocking dialog pumps the event queue dry on every pass, so a test cannot queue a
// whole press-hold-release sequence up front. Instead the events go through the
// scripted pump (tests/gui/scripted_pump.h): stage i is exactly what pass i of the
// dialog sees.
#include "app/dialogs.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "platform/video.h"
#include "sim/world.h"
#include "tests/gui/dialog_fixture.h"
#include "tests/gui/scripted_pump.h"
#include "tests/gui/sdl_events.h"

namespace {

using namespace sdl_events;

constexpr int X = DIALOG_X;
constexpr int Y = DIALOG_Y;
constexpr uint32_t BACKGROUND = 0x204060;  // what the caller left on screen
constexpr uint32_t FRAME_GREY = 0xC0C0C0;

class DialogsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        fb.assign(SCREEN_W * SCREEN_H, BACKGROUND);
    }

    // Holds the left button down at (x, y) as the caller's own loop would have seen it.
    void hold_button(int x, int y) {
        test_input::press(x, y);
        event_pump();
        pump_calls = 0;
    }

    // The pixels of one text line must be those of `text` drawn alone on black there.
    void expect_line(const char* text, int x, int y, int r, int g, int b, int x_end) const {
        std::vector<uint32_t> want(fb.size(), 0);
        draw_text(want.data(), x, y, text, r, g, b, 255);
        bool lit = false;
        for (int row = y; row < y + FONT_HEIGHT; ++row) {
            for (int col = x - 3; col < x_end; ++col) {
                ASSERT_EQ(px(col, row), want[row * SCREEN_W + col]) << "pixel " << col << "," << row;
                lit = lit || want[row * SCREEN_W + col] != 0;
            }
        }
        EXPECT_TRUE(lit) << "the font draws no glyph pixels";
    }

    // The shared frame: cleared surround, grey outline, background left outside.
    void expect_frame() const {
        for (auto [x, y] : {std::pair{X, Y}, {X + 240, Y}, {X, Y + 60}, {X + 240, Y + 60}, {X + 120, Y}})
            EXPECT_EQ(px(x, y), FRAME_GREY) << x << "," << y;
        for (auto [x, y] : {std::pair{X - 1, Y - 1}, {X + 241, Y + 61}, {X + 241, Y + 30}})
            EXPECT_EQ(px(x, y), 0u) << x << "," << y;
        for (auto [x, y] : {std::pair{X - 2, Y + 30}, {X + 242, Y + 30}, {X + 100, Y - 2}, {X + 100, Y + 62}})
            EXPECT_EQ(px(x, y), BACKGROUND) << x << "," << y;
        EXPECT_EQ(px(X + 100, Y + 44), FRAME_GREY);  // top of the button row
    }
};

TEST_F(DialogsTest, ErrorWithCodeShowsPaddedCodeUnderHttpTitle) {
    script = {{key(SDLK_ESCAPE)}};
    error_dialog(fb.data(), 7, "Not Found");
    EXPECT_EQ(pump_calls, 1u);
    expect_frame();
    expect_line("Ошибка HTTP:"_cp1251, X + 8, Y + 8, 255, 64, 32, X + 240);
    expect_line("007 Not Found", X + 8, Y + 26, 255, 255, 255, X + 240);
    expect_line("Отмена"_cp1251, X + 5, Y + 49, 255, 255, 255, X + 240);
}

TEST_F(DialogsTest, ErrorWithoutCodeShowsMessageAlone) {
    script = {{key(SDLK_RETURN)}};
    error_dialog(fb.data(), 0, "Disk full");
    EXPECT_EQ(pump_calls, 1u);
    expect_frame();
    expect_line("Ошибка:"_cp1251, X + 8, Y + 8, 255, 64, 32, X + 240);
    expect_line("Disk full", X + 8, Y + 26, 255, 255, 255, X + 240);
}

TEST_F(DialogsTest, ErrorCodesBeyondThreeDigitsAndLongMessagesStayWhole) {
    std::string message(300, 'm');
    script = {{key(SDLK_ESCAPE)}};
    error_dialog(fb.data(), -2147483647 - 1, message.c_str());
    EXPECT_EQ(pump_calls, 1u);
    expect_line(("-2147483648 " + message).c_str(), X + 8, Y + 26, 255, 255, 255, X + 240);
}

TEST_F(DialogsTest, InfoDialogContents) {
    script = {{}, {key(SDLK_KP_ENTER)}};
    info_dialog(fb.data(), "Title", "Body text");
    EXPECT_EQ(pump_calls, 2u);
    expect_frame();
    expect_line("Title", X + 8, Y + 8, 160, 160, 255, X + 240);
    expect_line("Body text", X + 8, Y + 26, 255, 255, 255, X + 240);
    expect_line("OK", X + 5, Y + 49, 255, 255, 255, X + 240);
}

TEST_F(DialogsTest, ConfirmDialogContents) {
    script = {{key(SDLK_ESCAPE)}};
    EXPECT_EQ(confirm_dialog(fb.data(), "Quit", "Sure?", "Yes"), 0);
    expect_frame();
    expect_line("Quit", X + 8, Y + 8, 255, 216, 32, X + 240);
    expect_line("Sure?", X + 8, Y + 26, 255, 255, 255, X + 240);
    expect_line("Отмена"_cp1251, X + 5, Y + 49, 255, 255, 255, X + 160);
    expect_line("Yes", X + 165, Y + 49, 255, 216, 32, X + 240);
    EXPECT_EQ(px(X + 160, Y + 52), FRAME_GREY);  // the divider between the buttons
    EXPECT_EQ(px(X + 150, Y + 58), 0u);
}

TEST_F(DialogsTest, ConfirmKeysWhateverTheCursor) {
    struct {
        int sym;
        int mx, my;  // cursor, over one of the buttons
        int want;
    } cases[] = {
        {SDLK_RETURN, X + 20, Y + 50, 1},  {SDLK_KP_ENTER, X + 20, Y + 50, 1}, {SDLK_RETURN, 10, 10, 1},
        {SDLK_ESCAPE, X + 200, Y + 50, 0}, {SDLK_ESCAPE, 600, 400, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sym << " at " << c.mx << "," << c.my);
        SetUp();
        script = {{motion(c.mx, c.my)}, {}, {key(c.sym)}};
        EXPECT_EQ(confirm_dialog(fb.data(), "t", "x", "ok"), c.want);
        EXPECT_EQ(pump_calls, 3u);
    }
}

TEST_F(DialogsTest, ConfirmClicksOnEachButton) {
    // A click ends the pass of the press; the dialog then waits for the release.
    struct {
        int mx, my;
        int want;
    } cases[] = {
        {X, Y + 44, 0},       {X + 159, Y + 60, 0}, {X + 80, Y + 52, 0},
        {X + 160, Y + 44, 1}, {X + 239, Y + 60, 1}, {X + 200, Y + 52, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << "," << c.my);
        SetUp();
        script = {{press(c.mx, c.my)}, {}, {release(c.mx, c.my)}};
        EXPECT_EQ(confirm_dialog(fb.data(), "t", "x", "ok"), c.want);
        EXPECT_EQ(pump_calls, 3u);
        int mx = 0, my = 0;
        EXPECT_EQ(mouse_state(&mx, &my), 0);
    }
}

TEST_F(DialogsTest, AClickWithinOnePassPressesTheButton) {
    // Pressed and released before the dialog's pass read the mouse: down in that pass,
    // up in the next, which ends the wait for the release.
    for (const auto& [mx, want] : {std::pair{X + 80, 0}, {X + 200, 1}}) {
        SCOPED_TRACE(mx);
        SetUp();
        script = {{press(mx, Y + 52), release(mx, Y + 52)}};
        EXPECT_EQ(confirm_dialog(fb.data(), "t", "x", "ok"), want);
        EXPECT_EQ(pump_calls, 2u);
        EXPECT_EQ(mouse_state(nullptr, nullptr), 0);
    }
}

TEST_F(DialogsTest, ClicksBesideTheButtonsDoNothing) {
    // After each miss, the key that ends the dialog gives the opposite of what a hit on
    // the nearest button would.
    struct {
        int mx, my;
        int end_key;
    } cases[] = {
        {X - 1, Y + 50, SDLK_RETURN},   {X + 80, Y + 43, SDLK_RETURN},  {X + 80, Y + 61, SDLK_RETURN},
        {X + 240, Y + 50, SDLK_ESCAPE}, {X + 200, Y + 43, SDLK_ESCAPE}, {X + 200, Y + 61, SDLK_ESCAPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << "," << c.my);
        SetUp();
        script = {{press(c.mx, c.my)}, {release(c.mx, c.my)}, {key(c.end_key)}};
        EXPECT_EQ(confirm_dialog(fb.data(), "t", "x", "ok"), c.end_key == SDLK_RETURN ? 1 : 0);
        EXPECT_EQ(pump_calls, 3u);
    }
}

TEST_F(DialogsTest, PressDraggedOntoAButtonIsNoClick) {
    script = {{press(20, 20)}, {motion(X + 80, Y + 50)}, {release(X + 80, Y + 50)}, {key(SDLK_RETURN)}};
    EXPECT_EQ(confirm_dialog(fb.data(), "t", "x", "ok"), 1);
    EXPECT_EQ(pump_calls, 4u);
}

TEST_F(DialogsTest, HeldPressWaitsForReleaseBeforeTheDialogShows) {
    // The press that opened the dialog is still down over the confirm button.
    hold_button(X + 200, Y + 50);
    script = {{}, {}, {release(X + 200, Y + 50)}, {key(SDLK_ESCAPE)}};
    before_pass = [this](size_t pass) {
        if (pass <= 2) {
            EXPECT_EQ(px(X, Y), BACKGROUND) << "drawn while waiting, pass " << pass;
        }
    };
    EXPECT_EQ(confirm_dialog(fb.data(), "t", "x", "ok"), 0);
    EXPECT_EQ(pump_calls, 4u);
    EXPECT_EQ(px(X, Y), FRAME_GREY);
}

TEST_F(DialogsTest, ErrorAndInfoDismissedByClickOnTheirButton) {
    for (int mx : {X, X + 120, X + 239}) {
        SCOPED_TRACE(mx);
        SetUp();
        script = {{press(mx, Y + 60)}, {release(mx, Y + 60)}};
        error_dialog(fb.data(), 404, "gone");
        EXPECT_EQ(pump_calls, 2u);
        SetUp();
        script = {{press(mx, Y + 44)}, {release(mx, Y + 44)}};
        info_dialog(fb.data(), "t", "x");
        EXPECT_EQ(pump_calls, 2u);
    }
    // Outside the button row a click does nothing.
    SetUp();
    script = {{press(X + 120, Y + 30)}, {release(X + 120, Y + 30)}, {key(SDLK_ESCAPE)}};
    info_dialog(fb.data(), "t", "x");
    EXPECT_EQ(pump_calls, 3u);
}

TEST_F(DialogsTest, WindowCloseEndsOnlyTheDialog) {
    script = {{}, {quit_request(), key('x')}};
    EXPECT_EQ(confirm_dialog(fb.data(), "t", "x", "ok"), 0);
    EXPECT_EQ(pump_calls, 2u);
    // The key queued after the close request is still there for the caller's pump, and
    // the close request itself has been used up.
    EXPECT_EQ(event_pump(), 0);
    EXPECT_EQ(last_key, 'x');
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 0);
}

TEST_F(DialogsTest, WindowCloseWhileWaitingForRelease) {
    hold_button(X + 200, Y + 50);
    script = {{}, {quit_request(), key('y')}};
    EXPECT_EQ(confirm_dialog(fb.data(), "t", "x", "ok"), 0);
    EXPECT_EQ(pump_calls, 2u);
    EXPECT_EQ(px(X, Y), BACKGROUND);  // it never showed
    EXPECT_EQ(event_pump(), 0);
    EXPECT_EQ(last_key, 'y');
}

TEST_F(DialogsTest, WindowCloseDismissesErrorAndInfo) {
    script = {{quit_request()}};
    error_dialog(fb.data(), 1, "x");
    EXPECT_EQ(pump_calls, 1u);
    SetUp();
    script = {{quit_request()}};
    info_dialog(fb.data(), "t", "x");
    EXPECT_EQ(pump_calls, 1u);
}

TEST_F(DialogsTest, MouseIsReadInFramebufferPixelsAtScaleTwo) {
    screen_scale = 2;
    video_open();
    script = {{press(X + 200, Y + 50)}, {release(X + 200, Y + 50)}};
    EXPECT_EQ(confirm_dialog(fb.data(), "t", "x", "ok"), 1);
    EXPECT_EQ(pump_calls, 2u);
}

TEST_F(DialogsTest, NoticeBoxReturnsAtOnce) {
    hold_button(10, 10);  // not even a held button makes it wait
    const char* text = "Сохранение..."_cp1251;
    notice_box(fb.data(), text);
    EXPECT_EQ(pump_calls, 0u);
    int w = text_width(text);
    int nx = (596 - w) / 2;
    for (auto [x, y] : {std::pair{nx, 180}, {nx + w + 16, 180}, {nx, 204}, {nx + w + 16, 204}})
        EXPECT_EQ(px(x, y), FRAME_GREY) << x << "," << y;
    EXPECT_EQ(px(nx - 1, 179), 0u);
    EXPECT_EQ(px(nx + w + 17, 205), 0u);
    EXPECT_EQ(px(nx - 2, 190), BACKGROUND);
    EXPECT_EQ(px(nx + w + 18, 190), BACKGROUND);
    expect_line(text, nx + 8, 188, 192, 192, 240, nx + w + 16);
}

}  // namespace
