// A fixture for tests of the blocking dialogs (the stock dialogs, the sign editor, the
// stamp browser) on SDL's dummy video driver: a fresh world, an open window with an
// empty event queue and no modifiers held, and an armed, empty script for the scripted
// pump (tests/gui/scripted_pump.h). The dialog under test draws into `fb`; a test's
// own SetUp paints it with what the caller left on screen.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/video.h"
#include "sim/world.h"
#include "tests/gui/scripted_pump.h"

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        video_open();  // also forgets the mouse of the previous test
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetModState(KMOD_NONE);
        arm_script({});
    }
    void TearDown() override {
        disarm_script();
        SDL_SetModState(KMOD_NONE);
        video_close();
        screen_scale = 1;
    }

    uint32_t px(int x, int y) const { return fb[y * SCREEN_W + x]; }

    std::vector<uint32_t> fb = std::vector<uint32_t>(SCREEN_W * SCREEN_H, 0);
};
