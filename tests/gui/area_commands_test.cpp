// Selection, the clipboard, placing and the stamp keys through the main loop, driven by
// synthetic events: Ctrl+C, Ctrl+X, Ctrl+V, s, l and k, the two mouse modes taking the
// mouse before drawing and the toolbar, their overlays, and the stamp index read at
// start-up. The stamp browser pumps events of its own, so k comes through the scripted
// pump.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/ui_state.h"
#include "edit/clipboard.h"
#include "edit/placing.h"
#include "edit/selection.h"
#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "sim/elements.h"
#include "sim/particles.h"
#include "store/save_file.h"
#include "store/stamps.h"
#include "tests/gui/main_loop_fixture.h"
#include "tests/gui/scripted_pump.h"

namespace {

using namespace test_input;

int64_t fake_now = 0x61000000;
int64_t fake_clock() { return fake_now; }

constexpr uint32_t LIGHT_PREVIEW = 0xC0C0C0;  // a preview pixel on black

class AreaCommandsTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        reset_areas();
        fake_now = 0x61000000;
        stamp_clock = fake_clock;
        paused = 1;  // the world keeps still between passes
    }
    void TearDown() override {
        disarm_script();
        reset_areas();
        MainLoopTest::TearDown();
    }
    static void reset_areas() {
        selection_reset();
        clipboard_reset();
        placing_drop();
        stamp_library_reset();
    }

    // A key press with Ctrl held, seen by the next pass.
    static void ctrl_key(SDL_Keycode sym) {
        SDL_SetModState(KMOD_LCTRL);
        key_down(sym);
        pass();
        key_up(sym);
        SDL_SetModState(KMOD_NONE);
    }
    static void key_pass(SDL_Keycode sym, const char* text) {
        key_down(sym, text);
        pass();
        key_up(sym);
    }
    // Press, drag and release of the left button, one pass each.
    static void drag(int x0, int y0, int x1, int y1) {
        motion(x0, y0);
        pass();
        press(x0, y0);
        pass();
        motion(x1, y1);
        pass();
        release(x1, y1);
        pass();
    }
    static void click(int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
        motion(x, y);
        pass();
        press(x, y, which);
        pass();
        release(x, y, which);
        pass();
    }
    static int particles_in(int x, int y, int w, int h) {
        int n = 0;
        for (const Particle& p : particles) {
            const int px = to_pixel(p.x), py = to_pixel(p.y);
            if (p.type != 0 && px >= x && px < x + w && py >= y && py < y + h) ++n;
        }
        return n;
    }
    // n small stamps (8 x 8 pixels with one particle each), front of the library first.
    static std::vector<std::string> make_stamps(int n) {
        for (int i = 0; i < n; ++i) {
            world_reset();
            create_particle(-1, 1 + i % 6, 1, WATR);
            ++fake_now;
            EXPECT_EQ(stamp_store(0, 0, 8, 8), 1);
        }
        world_reset();
        std::vector<std::string> names;
        for (int i = 0; i < stamps_used; ++i) names.emplace_back(stamp_list[i].name);
        return names;
    }
    static std::vector<uint8_t> stamp_bytes(const std::string& name) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(read_file_bytes(("stamps/" + name + ".stm").c_str(), bytes));
        return bytes;
    }
};

SDL_Event key_event(SDL_Keycode sym, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event mouse_event(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

TEST_F(AreaCommandsTest, CopySelectionTakesTheMouseFromDrawing) {
    create_particle(-1, 41, 41, METL);
    ctrl_key(SDLK_c);
    EXPECT_EQ(selection_state, SELECTION_WAITING);
    EXPECT_EQ(selection_purpose, SELECT_COPY);

    // Waiting: the frame of the cell under the cursor and the hint, no brush outline.
    motion(201, 101);
    pass();
    EXPECT_EQ(pixel(200, 100), LIGHT_PREVIEW);
    EXPECT_EQ(pixel(202, 103), LIGHT_PREVIEW);
    EXPECT_EQ(pixel(199, 101), 0u) << "no brush outline";
    const char* hint = "Кликни-и-тащи чтобы выбрать область для копирования (правый клик - отмена)."_cp1251;
    std::vector<uint32_t> want(SCREEN_W * SCREEN_H, 0);
    draw_text(want.data(), 16, 360, hint, 255, 216, 32, 255);
    for (int y = 360; y < 360 + FONT_HEIGHT; ++y)
        for (int x = 16; x < 16 + text_width(hint); ++x)
            ASSERT_EQ(pixel(x, y), want[y * SCREEN_W + x]) << x << "," << y;

    // The drag paints nothing (the left button holds dust) and copies cells 10..12.
    drag(40, 40, 50, 50);
    EXPECT_EQ(selection_state, SELECTION_NONE);
    EXPECT_EQ(particle_count(), 1);
    ASSERT_EQ(clip_present, 1);
    const SavePreview copy = save_preview(clip_data.data(), clip_data.size());
    EXPECT_EQ(copy.width, 12);
    EXPECT_EQ(copy.height, 12);

    // Back to normal: the next drag paints, and the outline shows again.
    motion(301, 201);
    pass();
    EXPECT_EQ(pixel(303, 201), LIGHT_PREVIEW);
    click(300, 200);
    EXPECT_GT(particle_count(DUST), 0);
}

TEST_F(AreaCommandsTest, CutClearsTheSelectedCellsAndARightPressCancels) {
    for (int x = 100; x < 120; ++x) create_particle(-1, x, 100, SAND);
    wall_map[25][26] = WALL_SOLID;
    ctrl_key(SDLK_x);
    drag(104, 98, 110, 104);  // cells 26..27 x 24..25
    EXPECT_EQ(particles_in(104, 96, 8, 8), 0);
    EXPECT_EQ(particle_count(), 12);
    EXPECT_EQ(wall_map[25][26], 0);
    EXPECT_EQ(clip_present, 1);

    // A right press while waiting cancels; the eraser on the right button erases nothing.
    ctrl_key(SDLK_x);
    click(101, 100, SDL_BUTTON_RIGHT);
    EXPECT_EQ(selection_state, SELECTION_NONE);
    EXPECT_EQ(particle_count(), 12);
}

TEST_F(AreaCommandsTest, PasteWithoutAClipboardDoesNothing) {
    ctrl_key(SDLK_v);
    EXPECT_EQ(placing, 0);
    click(200, 200);
    EXPECT_GT(particle_count(DUST), 0) << "the click painted as usual";
}

TEST_F(AreaCommandsTest, PasteFollowsTheMouseAndALeftClickPlacesIt) {
    create_particle(-1, 10, 10, WATR);  // not at the world's edge, which the frame step clears
    ASSERT_TRUE(clipboard_copy(8, 8, 8, 8));
    const std::vector<uint8_t> copied = clip_data;
    ctrl_key(SDLK_v);
    ASSERT_EQ(placing, 1);
    motion(304, 204);
    pass();
    EXPECT_EQ(place_x, 300);
    EXPECT_EQ(place_y, 200);
    EXPECT_EQ(pixel(300, 200), LIGHT_PREVIEW) << "the frame's corner";
    EXPECT_NE(pixel(302, 202), 0u) << "the water, half blended";
    EXPECT_NE(pixel(302, 202), elements[WATR].colour);
    EXPECT_EQ(pixel(306, 204), 0u) << "no brush outline";

    click(304, 204);
    EXPECT_EQ(placing, 0);
    EXPECT_EQ(particle_count(WATR), 2);
    EXPECT_EQ(particle_count(DUST), 0) << "the click did not paint";
    ASSERT_TRUE(pmap_is_particle(particle_map[202][302]));
    EXPECT_EQ(clip_data, copied);

    // A second paste, dropped with the right button: the world stays as it is.
    ctrl_key(SDLK_v);
    click(100, 100, SDL_BUTTON_RIGHT);
    EXPECT_EQ(placing, 0);
    EXPECT_EQ(particle_count(), 2);
}

TEST_F(AreaCommandsTest, WhilePlacingALeftClickOnTheToolbarPlacesToo) {
    create_particle(-1, 0, 0, DMND);
    ASSERT_TRUE(clipboard_copy(0, 0, 8, 8));
    ctrl_key(SDLK_v);
    const int paused_before = paused;
    click(615, 415);  // the pause button of the toolbar
    EXPECT_EQ(paused, paused_before) << "the toolbar did not act";
    EXPECT_EQ(placing, 0);
    // Placed as near the cursor as the world allows: its corner at (604, 376).
    ASSERT_TRUE(pmap_is_particle(particle_map[376][604]));
    EXPECT_EQ(pmap_type(particle_map[376][604]), DMND);
}

TEST_F(AreaCommandsTest, SStoresTheSelectionAsAStamp) {
    create_particle(-1, 9, 9, WATR);
    key_pass(SDLK_s, "s");
    EXPECT_EQ(selection_state, SELECTION_WAITING);
    EXPECT_LE(ui.help_timer, HELP_TIMER_AFTER_ACTION);
    drag(8, 8, 22, 14);  // cells 2..5 x 2..3
    ASSERT_EQ(stamps_used, 1);
    EXPECT_EQ(stamp_list[0].thumb_w, 16);
    EXPECT_EQ(stamp_list[0].thumb_h, 8);
    EXPECT_TRUE(std::filesystem::exists(std::string("stamps/") + stamp_list[0].name + ".stm"));
}

TEST_F(AreaCommandsTest, LPlacesTheMostRecentStampAfterDroppingWhatWasPlaced) {
    key_pass(SDLK_l, "l");  // an empty library: nothing
    EXPECT_EQ(placing, 0);

    const std::vector<std::string> names = make_stamps(2);
    create_particle(-1, 0, 0, DUST);
    ASSERT_TRUE(clipboard_copy(0, 0, 4, 4));
    ctrl_key(SDLK_v);
    ASSERT_EQ(placing, 1);
    ui.help_timer = HELP_TIMER_START;
    key_pass(SDLK_l, "l");
    ASSERT_EQ(placing, 1);
    EXPECT_EQ(load_bytes, stamp_bytes(names[0]));
    EXPECT_EQ(load_w, 8);
    EXPECT_LE(ui.help_timer, HELP_TIMER_AFTER_ACTION);
    click(100, 100);
    EXPECT_EQ(particle_count(WATR), 1);
}

TEST_F(AreaCommandsTest, KWithOneStampPlacesItWithoutTheBrowser) {
    const std::vector<std::string> names = make_stamps(1);
    arm_script({{key_event(SDLK_k), key_event(SDLK_k, false)}});
    pass();
    EXPECT_EQ(pump_calls, 1u) << "no browser loop ran";
    EXPECT_EQ(placing, 1);
    EXPECT_EQ(load_bytes, stamp_bytes(names[0]));
}

TEST_F(AreaCommandsTest, KOpensTheBrowserAndPlacesTheChosenStamp) {
    const std::vector<std::string> names = make_stamps(3);
    // The second cell's preview box starts at (132, 18).
    arm_script({{key_event(SDLK_k), key_event(SDLK_k, false)},
                {mouse_event(SDL_MOUSEMOTION, 180, 50)},
                {mouse_event(SDL_MOUSEBUTTONDOWN, 180, 50)},
                {mouse_event(SDL_MOUSEBUTTONUP, 180, 50)}});
    pass();
    EXPECT_EQ(pump_calls, 4u);
    ASSERT_EQ(placing, 1);
    EXPECT_EQ(load_bytes, stamp_bytes(names[1]));
    EXPECT_EQ(std::string(stamp_list[0].name), names[1]) << "the loaded stamp moved to the front";
    disarm_script();
    click(300, 300);
    EXPECT_EQ(placing, 0);
    EXPECT_EQ(particle_count(WATR), 1);
}

TEST_F(AreaCommandsTest, LeavingTheBrowserWithoutAChoiceKeepsWhatIsPlaced) {
    make_stamps(2);
    create_particle(-1, 0, 0, DUST);
    ASSERT_TRUE(clipboard_copy(0, 0, 4, 4));
    ctrl_key(SDLK_v);
    const std::vector<uint8_t> pasted = load_bytes;
    arm_script({{key_event(SDLK_k)}, {key_event(SDLK_ESCAPE)}});
    pass();
    EXPECT_EQ(pump_calls, 2u);
    EXPECT_EQ(placing, 1);
    EXPECT_EQ(load_bytes, pasted);
}

TEST_F(AreaCommandsTest, NoSelectionStartsWhilePlacing) {
    ASSERT_TRUE(clipboard_copy(0, 0, 4, 4));
    ctrl_key(SDLK_v);
    ctrl_key(SDLK_c);
    key_pass(SDLK_s, "s");
    EXPECT_EQ(selection_state, SELECTION_NONE);
    EXPECT_EQ(placing, 1);
}

TEST_F(AreaCommandsTest, StartUpReadsTheStampIndex) {
    const std::vector<std::string> names = make_stamps(3);
    stamp_library_reset();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    char arg0[] = "tevrin";
    char* argv[] = {arg0, nullptr};
    EXPECT_EQ(run_program(1, argv), 0);
    ASSERT_EQ(stamps_used, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(stamp_list[i].name), names[i]);
        EXPECT_EQ(stamp_list[i].thumb_w, 8);
    }
}

}  // namespace
