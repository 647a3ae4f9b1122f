// The online toolbar through the main loop against a real tevrin-server: log in with
// the login button, save the world online with the save button, find it with the browse
// button and open it into a cleared world, vote on another user's save, and see the
// login name and the badge on the toolbar.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/ui_state.h"
#include "gfx/font.h"
#include "online/browser.h"
#include "online/online_state.h"
#include "online/upload.h"
#include "tests/online/screens/online_fixture.h"
#include "tests/working_dir.h"

namespace {

using namespace sdl_events;

class ToolbarFlowTest : public OnlineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        OnlineTest::SetUp();
        ui_reset();
        ui.help_timer = 0;
        std::memset(framebuffer, 0, sizeof framebuffer);
    }
    // Passes of the main loop until the steps are used up (at most `limit`).
    static void run_passes(int limit = 3000) {
        for (int i = 0; i < limit && !steps_done(); ++i) ASSERT_TRUE(main_loop_pass());
        ASSERT_TRUE(main_loop_pass());
    }
    static uint32_t fpx(int x, int y) { return framebuffer[y * SCREEN_W + x]; }
    // The first result's thumbnail is in the grid.
    static bool thumbnail_drawn() {
        for (int y = 38; y < 38 + 64; ++y)
            for (int x = 10; x < 10 + 102; ++x)
                if (fpx(x, y) != 0) return true;
        return false;
    }
    static bool text_at(const char* text, int x, int y) {
        std::vector<uint32_t> want(SCREEN_W * SCREEN_H, 0);
        draw_text(want.data(), x, y, text, 255, 255, 255, 255);
        for (int row = y; row < y + FONT_HEIGHT; ++row)
            for (int col = x; col < x + text_width(text); ++col)
                if (want[row * SCREEN_W + col] != 0 && fpx(col, row) != want[row * SCREEN_W + col])
                    return false;
        return true;
    }
    static void type(std::vector<Step>& steps, const std::string& text) {
        for (char c : text) steps.push_back({nullptr, typed(c)});
    }
    TemporaryWorkingDir dir_;  // the preferences land here
};

TEST_F(ToolbarFlowTest, LogInSaveBrowseAndOpen) {
    // The login button, then the dialog.
    std::vector<Step> steps = {{nullptr, {press(540, 415)}}, {nullptr, {release(540, 415)}}};
    type(steps, "root");
    steps.push_back({nullptr, {key(SDLK_TAB)}});
    type(steps, "admin-44");
    steps.push_back({nullptr, {key(SDLK_RETURN)}});
    arm_steps(steps);
    run_passes();
    ASSERT_EQ(logged_in, 1);
    EXPECT_EQ(is_admin, 1);
    ASSERT_TRUE(main_loop_pass());
    EXPECT_TRUE(text_at("root", 522, 412)) << "the toolbar names the user";
    EXPECT_EQ(fpx(583, 413) != 0, true) << "the administrator's badge";

    // The save button, the dialog with a name, the upload.
    build_world(21);
    paused = 1;  // the world stays as built while the loop runs
    const std::vector<uint32_t> uploaded = world_picture();
    steps = {{nullptr, {press(100, 415)}}, {nullptr, {release(100, 415)}}};
    type(steps, "Toolbarflow");
    steps.push_back({nullptr, {press(210 + 15, 110 + 154)}});  // publish
    steps.push_back({nullptr, {release(210 + 15, 110 + 154)}});
    steps.push_back({nullptr, {key(SDLK_RETURN)}});
    arm_steps(steps);
    run_passes();
    ASSERT_STRNE(save_id, "");
    const std::string id = save_id;
    EXPECT_EQ(save_own, 1);
    EXPECT_EQ(save_public, 1);
    ASSERT_TRUE(main_loop_pass());
    EXPECT_TRUE(text_at("Toolbarflow", 58, 412));

    // Clear the world, then browse for it and open it.
    arm_steps({{nullptr, {press(490, 415)}}, {nullptr, {release(490, 415)}}});
    run_passes();
    EXPECT_EQ(save_open, 0);
    std::snprintf(browse_query, sizeof browse_query, "Toolbarflow");
    arm_steps({{nullptr, {press(8, 415)}},
               {nullptr, {release(8, 415)}},
               {[] { return fpx(8, 40) == 0x808080 && thumbnail_drawn(); }, {press(60, 70)}},
               {nullptr, {release(60, 70)}}});
    run_passes();
    EXPECT_EQ(save_open, 1);
    EXPECT_STREQ(save_id, id.c_str());
    EXPECT_TRUE(world_picture() == uploaded);

    // Another user votes it up with the toolbar's vote button.
    sign_in("bob", "water-22");
    SearchResult r;
    r.id = id;
    r.author = "root";
    r.name = "Toolbarflow";
    r.published = 1;
    ASSERT_EQ(open_online_save(framebuffer, r), 1);
    arm_steps({{nullptr, {press(195, 415)}}, {nullptr, {release(195, 415)}}});
    run_passes();
    EXPECT_EQ(save_vote, 1);
    ASSERT_TRUE(main_loop_pass());
    EXPECT_EQ(fpx(191, 410), 0x006C0Au) << "the up vote's green fill";
}

}  // namespace
