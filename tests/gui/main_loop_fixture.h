// A fixture for tests of the main loop on SDL's dummy video driver: a fresh world and
// interface, an open window, an empty event queue and no modifiers held; the working
// directory is an empty temporary one (frame dumps land there); no selection, clipboard,
// placing or stamps are left over; the start-up help text, which would cover most of the
// world, is already gone and nobody is logged in.
// pass() runs one pass of the loop over the events queued so far.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "app/main_loop.h"
#include "online/online_state.h"
#include "app/settings.h"
#include "app/ui_state.h"
#include "edit/clipboard.h"
#include "edit/placing.h"
#include "edit/selection.h"
#include "platform/video.h"
#include "sim/rng.h"
#include "sim/world.h"
#include "store/stamps.h"
#include "tests/gui/sdl_events.h"
#include "tests/working_dir.h"

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        world_reset();
        ui_reset();
        ui.help_timer = 0;
        online_state_reset();
        reset_areas();
        rng_seed(1);
        show_hud = 1;
        std::memset(framebuffer, 0, sizeof framebuffer);
        video_open();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override {
        reset_areas();
        SDL_SetModState(KMOD_NONE);
        video_close();
        screen_scale = 1;
        online_state_reset();
    }
    // No selection, clipboard, placing or stamp library left by an earlier test.
    static void reset_areas() {
        selection_reset();
        clipboard_reset();
        placing_drop();
        stamp_library_reset();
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

    TemporaryWorkingDir dir_;  // frame dumps and stamps land here
};
