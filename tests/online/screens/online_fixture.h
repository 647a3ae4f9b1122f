// A fixture for the online screens against a real tevrin-server: the service of
// service_fixture.h with three accounts (anna a user, max a moderator, root an admin),
// an open window on SDL's dummy driver, a fresh world, nobody logged in, an empty
// thumbnail cache, and the stepped event pump (stepped_pump.h) to drive the screens.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/settings.h"
#include "gfx/font.h"
#include "net/http.h"
#include "net/md5.h"
#include "online/browser.h"
#include "online/online_state.h"
#include "platform/video.h"
#include "sim/elements.h"
#include "sim/particles.h"
#include "sim/world.h"
#include "tests/gui/sdl_events.h"
#include "tests/online/screens/service_fixture.h"
#include "tests/online/screens/stepped_pump.h"

class OnlineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        service_ = new TestService();
        users_ok_ = service_->ok() && service_->add_user("anna", "sand-11") &&
                    service_->add_user("bob", "water-22") &&
                    service_->add_user("max", "moder-33", "moderator") &&
                    service_->add_user("root", "admin-44", "admin");
    }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(service_ && service_->ok()) << "tevrin-server did not start";
        ASSERT_TRUE(users_ok_) << "tevrin-server user add failed";
        world_reset();
        online_state_reset();
        browser_reset();
        std::snprintf(service_host, sizeof service_host, "%s", service_->host().c_str());
        net_start(nullptr);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        video_open();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetModState(KMOD_NONE);
        fb.assign(SCREEN_W * SCREEN_H, 0);
    }
    void TearDown() override {
        disarm_steps();
        video_close();
        online_state_reset();
        browser_reset();
        std::snprintf(service_host, sizeof service_host, "%s", DEFAULT_SERVICE_HOST);
    }

    // Logged in as `name` without the dialog: the globals a successful login leaves.
    static void sign_in(const char* name, const char* password) {
        std::snprintf(login_user, sizeof login_user, "%s", name);
        md5_hex(login_hash, password, std::strlen(password));
        logged_in = 1;
        is_admin = std::strcmp(name, "root") == 0;
        is_moderator = std::strcmp(name, "max") == 0;
    }

    // A world with a few blocks of elements and a wall line, different for each seed.
    static void build_world(int seed) {
        world_reset();
        for (int y = 100; y < 160; ++y)
            for (int x = 50 + seed * 7 % 300; x < 150 + seed * 7 % 300; x += 1)
                create_particle(-1, x, y, (x + y + seed) % 3 == 0 ? WATR : DUST);
        for (int c = 10; c < 60; ++c) wall_map[80][c] = WALL_SOLID;
    }

    // The element on every pixel and the walls, to compare worlds.
    static std::vector<uint32_t> world_picture() {
        std::vector<uint32_t> p;
        p.reserve(SIM_W * SIM_H + CELLS_X * CELLS_Y);
        for (int y = 0; y < SIM_H; ++y)
            for (int x = 0; x < SIM_W; ++x)  // wall marks come with the next frame step
                p.push_back(particle_map[y][x] == PMAP_WALL ? 0 : particle_map[y][x] & 0xFF);
        for (int y = 0; y < CELLS_Y; ++y)
            for (int x = 0; x < CELLS_X; ++x) p.push_back(wall_map[y][x]);
        return p;
    }

    uint32_t px(int x, int y) const { return fb[y * SCREEN_W + x]; }

    // True when the rectangle holds a pixel that is not black.
    bool lit(int x, int y, int w, int h) const {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (px(i, j) != 0) return true;
        return false;
    }

    // A stock dialog (error, information, confirmation) is on screen: its grey frame.
    bool dialog_shown() const {
        return px(DIALOG_X, DIALOG_Y + 30) == 0xC0C0C0 && px(DIALOG_X + DIALOG_W, DIALOG_Y + 30) == 0xC0C0C0;
    }
    // The pixels of `text` in (r, g, b) at (x, y) are those drawn on black.
    bool shows(const char* text, int x, int y, int r, int g, int b) const {
        std::vector<uint32_t> want(fb.size(), 0);
        draw_text(want.data(), x, y, text, r, g, b, 255);
        for (int row = y; row < y + FONT_HEIGHT; ++row)
            for (int col = x; col < x + text_width(text); ++col)
                if (px(col, row) != want[row * SCREEN_W + col]) return false;
        return true;
    }

    static TestService* service_;
    static bool users_ok_;
    std::vector<uint32_t> fb;
};

inline TestService* OnlineTest::service_ = nullptr;
inline bool OnlineTest::users_ok_ = false;
