// Tests of the display-mode switch (names, message, cleared buffers) and of the
// persistent mode's fading trail in the main loop's world pass.
#include "render/display_mode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/cp1251.h"
#include "render/world_pass.h"
#include "sim/air.h"
#include "sim/world.h"

namespace {

// Switches display modes and runs the world pass directly, then looks at the shared buffers and
// message state those calls leave behind. The state is global, so the fixture resets the world,
// the air kernel and the fade counter before each test. Switching to the persistent mode clears
// its buffer, so the trail tests seed their pixels only after the switch.
class DisplayModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        air_init_kernel();
        persist_tick = 0;
    }
    std::vector<uint32_t> fb = std::vector<uint32_t>(SCREEN_W * SCREEN_H, 0);
};

TEST_F(DisplayModeTest, EachModePostsItsNameAndClearsWhatItStartsFrom) {
    struct Case {
        int mode;
        const char* name;
        bool clears_glow;
        bool clears_persist;
    };
    const Case cases[] = {
        {0, "Скорость"_cp1251, false, false}, {1, "Давление"_cp1251, false, false},
        {2, "Шлейф"_cp1251, false, true},     {3, "Огонь"_cp1251, true, false},
        {4, "Капли"_cp1251, true, false},     {5, "Тепло"_cp1251, false, false},
        {6, "Стиль"_cp1251, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        // Seeded again in each round, since an earlier mode may have cleared them. The marks
        // include the first and the last cell of the 153 x 96 glow grid, so a partial clear shows.
        glow_r[3][4] = 10;
        glow_g[95][152] = 20;
        glow_b[0][0] = 30;
        persist_buffer[1000] = 0x123456;
        mode_message_timer = 0;
        set_display_mode(k.mode);
        EXPECT_EQ(display_mode, k.mode);
        EXPECT_STREQ(mode_message, k.name);
        EXPECT_EQ(mode_message_timer, 51);
        EXPECT_EQ(glow_r[3][4], k.clears_glow ? 0 : 10);
        EXPECT_EQ(glow_g[95][152], k.clears_glow ? 0 : 20);
        EXPECT_EQ(glow_b[0][0], k.clears_glow ? 0 : 30);
        EXPECT_EQ(persist_buffer[1000], k.clears_persist ? 0u : 0x123456u);
    }
}

TEST_F(DisplayModeTest, UnknownModeBecomesTheVelocityMode) {
    for (int mode : {7, -1, 1000}) {
        SCOPED_TRACE(mode);
        // Starting from another mode proves that the unknown number really switches; the glow mark
        // set after this call must survive.
        set_display_mode(MODE_HEAT);
        glow_r[3][4] = 10;
        set_display_mode(mode);
        EXPECT_EQ(display_mode, MODE_VELOCITY);
        EXPECT_STREQ(mode_message, "Скорость"_cp1251);
        EXPECT_EQ(mode_message_timer, 51);
        EXPECT_EQ(glow_r[3][4], 10);
    }
    EXPECT_STREQ(display_mode_name(9), "Скорость"_cp1251);
    // Raw bytes check the name without relying on _cp1251, which the other expectations share.
    EXPECT_EQ(std::string(display_mode_name(MODE_FANCY)), std::string("\xD1\xF2\xE8\xEB\xFC"));
}

TEST_F(DisplayModeTest, PersistentTrailFadesEveryThirdPass) {
    set_display_mode(MODE_PERSISTENT);
    paused = 1;
    persist_buffer[5000] = 0x050205;
    // Each channel loses 1 and stops at 0: 0x050205 goes to 0x040104, 0x030003, 0x020002. The lone
    // green 1 here must become 0 without borrowing into blue.
    persist_buffer[5001] = 0x000100;
    // Pass 1 (tick 0) fades; passes 2 and 3 copy; pass 4 fades again.
    const uint32_t after[] = {0x040104, 0x040104, 0x040104, 0x030003, 0x030003, 0x030003, 0x020002};
    uint32_t shown = 0x050205;
    for (uint32_t expected : after) {
        world_pass(fb.data());
        EXPECT_EQ(fb[5000], shown);  // the pass shows the trail as it was
        EXPECT_EQ(persist_buffer[5000], expected);
        shown = expected;
    }
    EXPECT_EQ(persist_buffer[5001], 0u);
}

TEST_F(DisplayModeTest, PersistentPassShowsTheTrailAndBlanksTheRestOfTheWorldRows) {
    set_display_mode(MODE_PERSISTENT);
    paused = 1;
    persist_buffer[MAX_PARTICLES - 1] = 0x808080;
    // White everywhere, so the zeros expected below must have been written by the pass.
    fb.assign(fb.size(), 0xFFFFFF);
    world_pass(fb.data());
    EXPECT_EQ(fb[MAX_PARTICLES - 1], 0x808080u);
    for (int i = MAX_PARTICLES; i < SCREEN_W * SIM_H; ++i) ASSERT_EQ(fb[i], 0u) << i;
    EXPECT_EQ(fb[SCREEN_W * SIM_H], 0xFFFFFFu);  // the toolbar rows are not the world's
}

}  // namespace
