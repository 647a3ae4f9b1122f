// A fixture for tests of the main loop on SDL's dummy video driver: a fresh world and
// interface, an open window, an empty event queue and no modifiers held; the working
// directory is an empty temporary one (frame dumps land there); the start-up help
// text, which would cover most of the world, is already gone and nobody is logged in.
// pass() runs one pass of the loop over the events queued so far.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "app/online_state.h"
#include "app/settings.h"
#include "app/ui_state.h"
#include "gfx/video.h"
#include "sim/rng.h"
#include "sim/world.h"
#include "tests/gui/input_events.h"

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        old_dir_ = here;
        char dir[] = "/tmp/tevrin-loop-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        ASSERT_EQ(chdir(dir), 0);

        world_reset();
        ui_reset();
        ui.help_timer = 0;
        online_state_reset();
        rng_seed(1);
        show_hud = 1;
        std::memset(framebuffer, 0, sizeof framebuffer);
        video_open();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override {
        SDL_SetModState(KMOD_NONE);
        video_close();
        screen_scale = 1;
        online_state_reset();
        ASSERT_EQ(chdir(old_dir_.c_str()), 0);
        std::filesystem::remove_all(dir_);
    }

    // One pass of the main loop; it must not end the program.
    static void pass() { ASSERT_TRUE(main_loop_pass()); }

    static uint32_t pixel(int x, int y) { return framebuffer[y * SCREEN_W + x]; }

    // Number of particle slots in use, and of those of one element.
    static int particle_count(int type = -1) {
        int n = 0;
        for (const Particle& p : particles)
            if (p.type != 0 && (type < 0 || p.type == type)) ++n;
        return n;
    }

    std::string old_dir_, dir_;
};
