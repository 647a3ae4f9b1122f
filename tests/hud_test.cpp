// The HUD overlays: the display-mode name and the help text with their timers, the
// update button, what show_hud hides, the positions of the cursor info box, the frame
// counting rule on a scripted clock, and the cursor info line's text.
#include "app/hud.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/help_text.h"
#include "app/settings.h"
#include "app/tooltips.h"
#include "app/ui_state.h"
#include "app/world_commands.h"
#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "online/online_state.h"
#include "platform/video.h"
#include "render/display_mode.h"
#include "tests/framebuffer_fixture.h"

namespace {

// The HUD takes its clock as a plain function, so the time it reports lives in this global. Time
// stands still until a test moves it.
uint32_t clock_now = 0;
uint32_t scripted_clock() { return clock_now; }

// The HUD's state is global and outlives a test, so it is reset before each one and partly again
// afterwards. screen_scale is put back only in TearDown, for the tests that change it.
class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        ui_reset();
        online_state_reset();
        show_hud = 1;
        mode_message_timer = 0;
        zoom_key_held = 0;
        clock_now = 0;
    }
    void TearDown() override {
        show_hud = 1;
        mode_message_timer = 0;
        zoom_key_held = 0;
        online_state_reset();
        screen_scale = 1;
    }

    // Nothing of the HUD but what a test switches on.
    static void quiet() {
        // Call this first and then switch on what the test needs; show_hud in particular has to be
        // set back to 1 afterwards for the version and cursor lines.
        ui.help_timer = 0;
        ui.tooltip_timer = 0;
        mode_message_timer = 0;
        ui.new_version = 0;
        show_hud = 0;
    }
};

// Both corners are included. Any nonzero pixel counts, so this suits only a framebuffer that
// starts out black; there the dark boxes behind the lines leave no ink and only letters and frames
// do.
bool box_has_ink(GuardedFramebuffer& fb, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (fb.at(x, y) != 0) return true;
    return false;
}

TEST_F(HudTest, ShowHudOffHidesTheVersionAndCursorLinesOnly) {
    std::strcpy(ui.uitext, "Версия 41.3 FPS:60"_cp1251);
    std::strcpy(ui.heattext, "Пусто, Давление: 0.00"_cp1251);
    ui.tooltip_id = TIP_PAUSE;
    ui.tooltip_timer = TOOLTIP_TIMER_FULL;
    ui.new_version = 1;
    for (int hud : {1, 0}) {
        SCOPED_TRACE(hud);
        show_hud = hud;
        // Set again on each pass because every drawn frame takes one off the timer.
        ui.help_timer = HELP_TIMER_START;
        GuardedFramebuffer fb;
        draw_hud_overlays(fb.pixels(), scripted_clock);
        // Version line rows 16..19, above the help's first line.
        EXPECT_EQ(box_has_ink(fb, 16, 16, 120, 19), hud == 1) << "version line";
        const int w = text_width(ui.heattext);
        // The line is right-aligned: its text begins at 596 minus its width, so the box to search
        // follows from the text.
        EXPECT_EQ(box_has_ink(fb, 596 - w, 16, 596, 25), hud == 1) << "cursor info";
        EXPECT_TRUE(box_has_ink(fb, HELP_X, HELP_Y, 200, HELP_Y + 9)) << "help text";
        EXPECT_TRUE(box_has_ink(fb, 16, 360, 60, 369)) << "tooltip";
        // This pixel is the top left corner of the button's frame, which makes it exact in colour
        // and independent of the letters.
        EXPECT_EQ(fb.at(593 - ui.new_version_label_width, 362), rgb(255, 216, 32)) << "update button";
    }
}

TEST_F(HudTest, TheUpdateButtonIsDrawnOnlyWhileANewVersionIsOffered) {
    quiet();
    const int w = ui.new_version_label_width;
    // The expected picture below is computed from this width, so a wrong one stops the test here.
    ASSERT_EQ(w, text_width("Новая версия - кликни сюда!"_cp1251));
    // White ground makes the blackened area behind the button visible as well as the button.
    GuardedFramebuffer fb(0xFFFFFF), untouched(0xFFFFFF);
    draw_hud_overlays(fb.pixels(), scripted_clock);
    EXPECT_TRUE(fb.same_pixels(untouched)) << "nothing without an offer";

    ui.new_version = 1;
    draw_hud_overlays(fb.pixels(), scripted_clock);
    GuardedFramebuffer want(0xFFFFFF);
    // The cleared area runs from 591 - w to column 600, and the frame lies 2 pixels inside it at
    // the top left. It has to be cleared before the text and frame are drawn over it.
    clear_rect(want.pixels(), 591 - w, 360, w + 9, 17);
    draw_text(want.pixels(), 596 - w, 365, "Новая версия - кликни сюда!"_cp1251, 255, 216, 32, 255);
    draw_rect(want.pixels(), 593 - w, 362, w + 5, 13, 255, 216, 32, 255);
    EXPECT_TRUE(fb.same_pixels(want));
    // The drawing must not have written outside the pixel buffer.
    EXPECT_TRUE(fb.guards_intact());
}

TEST_F(HudTest, TheCursorInfoBoxSitsTopRightOrBesideTheZoomWindow) {
    // The box moves down to row 266 while zooming, whether by the held key or by the zoom state,
    // and goes to the side away from the source square. The sides change over at the middle of the
    // 612 wide world: 305 counts as left, 306 as right.
    struct Case {
        const char* name;
        int key_held, zoom_state, zoom_src_x;
        int box_x, box_y;  // the filled box's corner; the text is 4 pixels in
    };
    std::strcpy(ui.heattext, "DUST, Давление: 1.00, темп.: 20.00 C"_cp1251);
    const int w = text_width(ui.heattext);
    const Case cases[] = {
        {"no zoom", 0, ZOOM_OFF, 400, 592 - w, 12},
        {"zoom key held, square on the right", 1, ZOOM_OFF, 306, 12, 266},
        {"zoom fixed, square on the left", 0, ZOOM_FIXED, 305, 592 - w, 266},
        {"choosing, square on the right", 0, ZOOM_CHOOSING, 500, 12, 266},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quiet();
        show_hud = 1;
        zoom_key_held = c.key_held;
        ui.zoom_state = c.zoom_state;
        ui.zoom_src_x = c.zoom_src_x;
        // An emptied version line has a box of known size, which the expected picture includes.
        // With the clock at 0 no new line replaces it.
        ui.uitext[0] = 0;
        GuardedFramebuffer fb(0x808080), want(0x808080);
        draw_hud_overlays(fb.pixels(), scripted_clock);
        fill_rect(want.pixels(), c.box_x, c.box_y, w + 8, 15, 0, 0, 0, 140);
        draw_text(want.pixels(), c.box_x + 4, c.box_y + 4, ui.heattext, 255, 255, 255, 200);
        fill_rect(want.pixels(), 12, 12, text_width("") + 8, 15, 0, 0, 0, 140);  // the empty version line
        EXPECT_TRUE(fb.same_pixels(want));
    }
}

TEST_F(HudTest, TheVersionLineBox) {
    quiet();
    show_hud = 1;
    std::strcpy(ui.uitext, "Версия 41.3 FPS:12"_cp1251);
    // Less than a second has passed, so the frame counter does not overwrite the text copied in
    // above.
    clock_now = 500;  // no new line yet
    ui.heattext[0] = 0;
    GuardedFramebuffer fb(0x808080), want(0x808080);
    draw_hud_overlays(fb.pixels(), scripted_clock);
    // The width of an empty text is -1, hence a box at 592 + 1 = 593 that is -1 + 8 = 7 wide.
    fill_rect(want.pixels(), 593, 12, 7, 15, 0, 0, 0, 140);  // the empty cursor info line
    fill_rect(want.pixels(), 12, 12, text_width(ui.uitext) + 8, 15, 0, 0, 0, 140);
    draw_text(want.pixels(), 16, 16, ui.uitext, 32, 216, 255, 200);
    EXPECT_TRUE(fb.same_pixels(want));
}

TEST_F(HudTest, TheModeNameFadesOutAndAnotherChoiceRestartsIt) {
    quiet();
    set_display_mode(MODE_FIRE);
    // Each check draws a frame of its own and so uses up one step of the timer. The name is
    // centred across the 612 columns of the world.
    auto expect_name = [](const char* name, int alpha) {
        GuardedFramebuffer fb, want;
        draw_hud_overlays(fb.pixels(), scripted_clock);
        draw_text(want.pixels(), (612 - text_width(name)) / 2, 182, name, 255, 255, 255, alpha);
        EXPECT_TRUE(fb.same_pixels(want)) << "alpha " << alpha;
    };
    // The timer starts at 51 and is lowered before the alpha is taken, so the first frame has 50 *
    // 5 = 250. After twenty more frames it stands at 30, and the next draws at 29 * 5 = 145.
    expect_name("Огонь"_cp1251, 250);
    for (int i = 0; i < 20; ++i) {
        GuardedFramebuffer fb;
        draw_hud_overlays(fb.pixels(), scripted_clock);
    }
    EXPECT_EQ(mode_message_timer, 30);
    expect_name("Огонь"_cp1251, 145);
    // Within the 51 frames another mode: its name at full strength again.
    set_display_mode(MODE_HEAT);
    expect_name("Тепло"_cp1251, 250);
    while (mode_message_timer > 1) {
        GuardedFramebuffer fb;
        draw_hud_overlays(fb.pixels(), scripted_clock);
    }
    expect_name("Тепло"_cp1251, 0);  // the last frame, drawn at alpha 0
    // Once the timer is at 0, drawing leaves both the picture and the timer alone.
    GuardedFramebuffer fb, untouched;
    draw_hud_overlays(fb.pixels(), scripted_clock);
    EXPECT_TRUE(fb.same_pixels(untouched));
    EXPECT_EQ(mode_message_timer, 0);
}

TEST_F(HudTest, TheHelpTextShowsFromTheStartAndFadesWhenCut) {
    quiet();
    ui.help_timer = HELP_TIMER_START;
    GuardedFramebuffer fb(0x101010), want(0x101010);
    draw_hud_overlays(fb.pixels(), scripted_clock);
    // Full strength at first; the fade of timer * 5 shows only after the timer has been cut.
    draw_text(want.pixels(), HELP_X, HELP_Y, help_text(), 255, 255, 255, 255);
    EXPECT_TRUE(fb.same_pixels(want));
    EXPECT_EQ(ui.help_timer, HELP_TIMER_START - 1);
    // Its title is red, the mouse help grey, the key help orange (the colour escapes).
    int red = 0, grey = 0, orange = 0;
    for (int y = HELP_Y; y < HELP_Y + 12; ++y)
        for (int x = 16; x < 200; ++x) red += fb.at(x, y) == rgb(255, 0, 0);
    // Text lines are 12 rows apart, so this is the third line, and the loop after it looks at the
    // fourteenth. Only pixels of the pure colour count, which works because the text is drawn at
    // full alpha.
    for (int y = HELP_Y + 12 * 2; y < HELP_Y + 12 * 3; ++y)
        for (int x = 16; x < 200; ++x) grey += fb.at(x, y) == rgb(192, 192, 192);
    for (int y = HELP_Y + 12 * 13; y < HELP_Y + 12 * 14; ++y)
        for (int x = 16; x < 200; ++x) orange += fb.at(x, y) == rgb(255, 216, 32);
    EXPECT_GT(red, 0);
    EXPECT_GT(grey, 0);
    EXPECT_GT(orange, 0);

    // Cut to 50 by an action: it fades to nothing over those frames.
    cut_help_timer();
    int frames = 0;
    while (ui.help_timer > 0) {
        GuardedFramebuffer f(0x101010), w(0x101010);
        draw_hud_overlays(f.pixels(), scripted_clock);
        // The expected text is drawn after the HUD, so it uses the timer already lowered by that
        // frame: 49 * 5 = 245 in the first frame and 0 in the last.
        draw_text(w.pixels(), HELP_X, HELP_Y, help_text(), 255, 255, 255, ui.help_timer * 5);
        ASSERT_TRUE(f.same_pixels(w)) << "timer " << ui.help_timer;
        ++frames;
    }
    EXPECT_EQ(frames, HELP_TIMER_AFTER_ACTION);
    GuardedFramebuffer f(0x101010), untouched(0x101010);
    draw_hud_overlays(f.pixels(), scripted_clock);
    EXPECT_TRUE(f.same_pixels(untouched));
}

TEST_F(HudTest, TheHelpTextLines) {
    const std::string help = help_text();
    // Line 2 is the rule of 19 glyphs 0x7F.
    const size_t first = help.find('\n');
    // Twenty characters are compared, the newline among them, so a longer or shorter rule fails.
    EXPECT_EQ(help.substr(first + 1, 20), std::string(19, '\x7F') + "\n");
    // Searching backwards from position 0 can match only at the very start.
    EXPECT_EQ(help.rfind("\brTevrin - "_cp1251, 0), 0u) << "starts with the red title";
    // The registration line ends in red with the service's address.
    const std::string reg = "Для использования онлайн возможностей зарегестрируйтесь на \br"_cp1251;
    const size_t at = help.find(reg);
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(help.find(std::string("http://") + service_host + "/register", at), std::string::npos);
    EXPECT_EQ(help.find('\n', at), std::string::npos) << "the last line";
    EXPECT_NE(help.find("увеличения. \n"_cp1251), std::string::npos) << "the trailing space";
    // The one line too wide for the world is broken at its last space that fits.
    EXPECT_NE(help.find("той кнопкой которой вы\nщёлкнули.\n"_cp1251), std::string::npos);
    // Starts at 1 because the last line has no newline after it: 25 lines are 24 newlines.
    int lines = 1;
    for (char c : help) lines += c == '\n';
    EXPECT_EQ(lines, 25);
}

// The pixels a drawing changes on a grey background.
std::vector<bool> inked(const std::function<void(uint32_t*)>& draw) {
    // Mid grey shows darker and lighter drawing alike, so the shaded boxes behind the lines count
    // as ink too. The result is indexed by y * SCREEN_W + x.
    GuardedFramebuffer fb(0x808080), untouched(0x808080);
    draw(fb.pixels());
    std::vector<bool> ink(SCREEN_W * SCREEN_H);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) ink[y * SCREEN_W + x] = fb.at(x, y) != untouched.at(x, y);
    return ink;
}

// Both masks must be of the same size, as those from inked() are, since the length of the first
// also bounds the second.
int common_pixels(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] && b[i];
    return n;
}

// Draws the help text alone, without the rest of the HUD, so that a test can try it at another
// row.
std::vector<bool> help_drawn_at(int y) {
    return inked([y](uint32_t* buf) { draw_text(buf, HELP_X, y, help_text(), 255, 255, 255, 255); });
}

TEST_F(HudTest, AtStartTheHelpTitleClearsTheVersionLineByTheFewestRows) {
    // Empty until the first second is counted, then the version and the frame rate.
    for (const char* uitext : {"", "Версия 41.3 FPS:62"_cp1251, "Версия 41.3 FPS:9999"_cp1251}) {
        SCOPED_TRACE(uitext);
        quiet();
        show_hud = 1;
        // The clock stays at 0, so the drawing below keeps this text and does not put in a new
        // frame rate.
        std::strcpy(ui.uitext, uitext);
        const std::vector<bool> version_line =
            inked([](uint32_t* buf) { draw_hud_overlays(buf, scripted_clock); });
        // Nothing shared at HELP_Y but something one row higher means that HELP_Y is the highest
        // place that works. The version box itself fills rows 12 to 26, even when its line is
        // empty.
        EXPECT_EQ(common_pixels(version_line, help_drawn_at(HELP_Y)), 0);
        EXPECT_GT(common_pixels(version_line, help_drawn_at(HELP_Y - 1)), 0) << "one row up would touch it";
    }
}

TEST_F(HudTest, EveryHelpLineEndsInsideTheWorld) {
    // Counts ink in the columns from SIM_W on, which lie on the screen but right of the world.
    const auto right_of_world = [](const std::vector<bool>& ink) {
        int n = 0;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = SIM_W; x < SCREEN_W; ++x) n += ink[y * SCREEN_W + x];
        return n;
    };
    EXPECT_EQ(right_of_world(help_drawn_at(HELP_Y)), 0);

    // A long service address moves the registration link to a line of its own, whole.
    const std::string saved = service_host;
    std::strcpy(service_host, "saves.tevrin-community.example.org:8080");
    const std::string help = help_text();
    EXPECT_EQ(right_of_world(help_drawn_at(HELP_Y)), 0);
    EXPECT_NE(
        help.find("зарегестрируйтесь на\n\brhttp://saves.tevrin-community.example.org:8080/register"_cp1251),
        std::string::npos);
    std::strcpy(service_host, saved.c_str());
    // The help text has to follow the address each time it is asked for; a text kept from the
    // longer host would still contain its name.
    EXPECT_EQ(std::string(help_text()).find("tevrin-community"), std::string::npos)
        << "rebuilt for the old host";
}

TEST_F(HudTest, FramesCloserThanSixteenMillisecondsAreNotCounted) {
    // A frame every 5 ms: every fourth one counts, 50 a second.
    for (uint32_t t = 0; t < 1000; t += 5) {
        // A frame counts when at least 16 ms have passed since the last counted one. In steps of 5
        // ms that is first so at 20, and the one at 0 does not count.
        clock_now = t;
        count_frame(scripted_clock);
        ASSERT_STREQ(ui.uitext, "") << t;
    }
    // This frame counts as well and completes the second: 20, 40, ... 1000 makes 50 frames. The
    // counter then starts again from 0.
    clock_now = 1000;
    count_frame(scripted_clock);
    EXPECT_STREQ(ui.uitext, "Версия 41.3 FPS:50"_cp1251);
    EXPECT_EQ(ui.last_fps, 50);
    EXPECT_EQ(ui.fps_frames, 0);

    // A frame every millisecond: at most one in 16 ms counts, 62 in the next second.
    for (uint32_t t = 1001; t <= 2000; ++t) {
        // Counted are 1016, 1032, ... 1992, which is 62 frames. The new line still appears at
        // 2000, though that frame comes only 8 ms after the last counted one.
        clock_now = t;
        count_frame(scripted_clock);
    }
    EXPECT_STREQ(ui.uitext, "Версия 41.3 FPS:62"_cp1251);

    // Slow frames: each counts; the line comes once 1000 ms have passed.
    for (uint32_t t = 2100; t < 3000; t += 100) {
        clock_now = t;
        count_frame(scripted_clock);
        ASSERT_STREQ(ui.uitext, "Версия 41.3 FPS:62"_cp1251) << t;
    }
    // Nine frames from 2100 to 2900 and this one make 10.
    clock_now = 3000;
    count_frame(scripted_clock);
    EXPECT_STREQ(ui.uitext, "Версия 41.3 FPS:10"_cp1251);
}

// The counting tick is a fresh reading taken after the test.
uint32_t readings[2];
// Advanced by each call, so successive calls give the two readings in turn.
int reading = 0;
uint32_t two_reading_clock() { return readings[reading++ % 2]; }

TEST_F(HudTest, TheCountingTickIsReadAfresh) {
    // The first reading, 20, passes the 16 ms test; the second, 30, is what must be stored.
    // Reusing the first would leave 20 in fps_count_tick.
    readings[0] = 20;
    readings[1] = 30;
    count_frame(two_reading_clock);
    EXPECT_EQ(ui.fps_frames, 1);
    EXPECT_EQ(ui.fps_count_tick, 30u);
}

TEST_F(HudTest, TheFrameCountRunsOnlyWhileTheHudIsShown) {
    quiet();
    // With the HUD hidden even 5 seconds bring neither a count nor a line. The first shown frame
    // then counts itself and finds the second long over, so the line reads 1.
    clock_now = 5000;
    GuardedFramebuffer fb;
    draw_hud_overlays(fb.pixels(), scripted_clock);
    EXPECT_EQ(ui.fps_frames, 0);
    EXPECT_STREQ(ui.uitext, "");
    show_hud = 1;
    draw_hud_overlays(fb.pixels(), scripted_clock);
    EXPECT_STREQ(ui.uitext, "Версия 41.3 FPS:1"_cp1251);
}

// Adds nothing of its own: it gives these tests a separate name while keeping the fixture that
// restores screen_scale.
class CursorInfoTest : public HudTest {};

TEST_F(CursorInfoTest, NamesTheParticleOrEmptySpaceUnderTheCursor) {
    particles[7].type = WATR;
    temperature_of(7) = 21.5f;
    // The map is indexed by row and then column, and the air by cells of 4 pixels, so the particle
    // at (200, 150) has its pressure in cell [37][50].
    particle_map[150][200] = pmap_value(7, WATR);
    air_pressure[150 / 4][200 / 4] = 1.25f;
    air_pressure[100 / 4][300 / 4] = -3.5f;
    particle_map[10][10] = PMAP_WALL;

    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        screen_scale = scale;
        update_cursor_info(200 * scale, 150 * scale);
        EXPECT_STREQ(ui.heattext, "WATR, Давление: 1.25, темп.: 21.50 C"_cp1251);
        // Takes the last screen pixel that still belongs to the world pixel: at scale 2, 601 / 2
        // gives 300 again.
        update_cursor_info(300 * scale + scale - 1, 100 * scale);
        EXPECT_STREQ(ui.heattext, "Пусто, Давление: -3.50"_cp1251);
        update_cursor_info(10 * scale, 10 * scale);
        EXPECT_STREQ(ui.heattext, "Пусто, Давление: 0.00"_cp1251) << "a wall-blocked pixel is empty";
    }
}

TEST_F(CursorInfoTest, OutsideTheWorldTheLineKeepsItsText) {
    particles[3].type = DUST;
    temperature_of(3) = -273.0f;
    particle_map[1][1] = pmap_value(3, DUST);
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        screen_scale = scale;
        update_cursor_info(scale, scale);
        // The kept line names a particle, so an unwanted update to empty space would change it.
        const std::string kept = ui.heattext;
        EXPECT_EQ(kept, "DUST, Давление: 0.00, темп.: -273.00 C"_cp1251);
        // The first row and column count as outside, and so do 612 and 384 times the scale, the
        // first positions past the right and bottom edges.
        const int edges[][2] = {
            {0, 100}, {100, 0}, {612 * scale, 100}, {100, 384 * scale}, {300 * scale, 415 * scale}, {-5, -5},
        };
        for (const auto& p : edges) {
            update_cursor_info(p[0], p[1]);
            EXPECT_EQ(ui.heattext, kept) << p[0] << "," << p[1];
        }
        // The last pixel inside at either scale is still the world.
        update_cursor_info(612 * scale - 1, 384 * scale - 1);
        // At scale 2 the cursor was at (1223, 767), which divides down to the world's (611, 383).
        EXPECT_STREQ(ui.heattext, "Пусто, Давление: 0.00"_cp1251);
    }
}

TEST_F(CursorInfoTest, AMapValueOfNoElementReadsAsEmpty) {
    particle_map[5][5] = pmap_value(9, 200);  // a damaged map: no element 200
    update_cursor_info(5, 5);
    // Such a value gets neither a name nor a temperature, while the pressure is still shown.
    EXPECT_STREQ(ui.heattext, "Пусто, Давление: 0.00"_cp1251);
}

// Runs without the fixture, so it resets the world and the online state itself, and the latter
// again at the end so that the login does not reach other tests.
TEST(ClearWorldTest, ForgetsTheOpenSaveButNotTheLogin) {
    world_reset();
    online_state_reset();
    logged_in = 1;
    std::strcpy(login_user, "tester");
    save_open = save_own = save_public = 1;
    // Each save field gets a value other than its cleared one, so that every check after
    // clear_world can fail.
    save_vote = -1;
    std::strcpy(save_id, "1234");
    std::strcpy(save_name, "Volcano");
    std::strcpy(save_tags, "lava");
    clear_world();
    EXPECT_EQ(save_open, 0);
    EXPECT_EQ(save_own, 0);
    EXPECT_EQ(save_public, 0);
    EXPECT_EQ(save_vote, 0);
    EXPECT_STREQ(save_id, "");
    EXPECT_STREQ(save_name, "");
    EXPECT_STREQ(save_tags, "");
    EXPECT_EQ(logged_in, 1);
    EXPECT_STREQ(login_user, "tester");
    online_state_reset();
}

}  // namespace
