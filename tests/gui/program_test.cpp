// The whole program on the dummy video driver: start-up with a command line, then the
// main loop until a quit request.
#include "app/program.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/service_host.h"
#include "app/settings.h"
#include "platform/video.h"
#include "platform/video_surface.h"
#include "sim/world.h"
#include "tests/working_dir.h"

namespace {

struct StartCase {
    std::vector<std::string> args;
    int width, height;
    int hud;
};

// Runs in an empty temporary working directory, where the program keeps its files.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.ok()); }
    void TearDown() override { video_close(); }
    TemporaryWorkingDir dir_;
};

TEST_F(ProgramTest, StartsWithTheCommandLineAndEndsWithStatus0OnQuit) {
    const StartCase cases[] = {
        {{"scale:2"}, 1252, 848, 1},
        {{"scale:1"}, 626, 424, 1},
        {{"scale:"}, 626, 424, 1},
        {{"scale:2", "nohud", "scale:3"}, 626, 424, 0},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.args.front());
        world_reset();
        show_hud = 1;
        free_head = 17;  // start-up chains the free list anew
        particles[MAX_PARTICLES - 1].life = 5;

        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&quit), 1);

        std::vector<char*> argv{const_cast<char*>("tevrin")};
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        EXPECT_EQ(run_program(static_cast<int>(argv.size()) - 1, argv.data()), 0);

        ASSERT_NE(video_window(), nullptr);
        int w = 0, h = 0;
        SDL_GetWindowSize(video_window(), &w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(show_hud, c.hud);
        EXPECT_EQ(free_head, 0);
        EXPECT_EQ(particles[MAX_PARTICLES - 1].life, -1);
        EXPECT_STREQ(SDL_GetWindowTitle(video_window()), "Tevrin");
        EXPECT_FALSE(SDL_GetWindowFlags(video_window()) & SDL_WINDOW_RESIZABLE);
        video_close();
    }
}

// Starts the program with `args` and quits at once.
int start_and_quit(std::vector<std::string> args) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return -1;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<char*> argv{const_cast<char*>("tevrin")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int status = run_program(static_cast<int>(argv.size()) - 1, argv.data());
    video_close();
    return status;
}

TEST_F(ProgramTest, ServerOptionIsKeptForTheNextStart) {
    world_reset();
    ASSERT_EQ(start_and_quit({}), 0);
    EXPECT_STREQ(service_host, DEFAULT_SERVICE_HOST);

    ASSERT_EQ(start_and_quit({"server:saves.local:9000"}), 0);
    EXPECT_STREQ(service_host, "saves.local:9000");
    std::snprintf(service_host, sizeof service_host, "%s", DEFAULT_SERVICE_HOST);
    ASSERT_EQ(start_and_quit({}), 0);
    EXPECT_STREQ(service_host, "saves.local:9000") << "read back from " << SERVICE_HOST_PATH;
    std::string line;
    std::getline(std::ifstream(SERVICE_HOST_PATH), line);
    EXPECT_EQ(line, "saves.local:9000");

    ASSERT_EQ(start_and_quit({"server:"}), 0);
    EXPECT_STREQ(service_host, DEFAULT_SERVICE_HOST) << "an empty option goes back to the default";
}

// FIFOs where the preferences, the service host file, the stamp index or a listed
// stamp file belong: start-up reads past them at once (opening one for real would wait
// for a writer forever) and leaves them in place. An alarm ends the test process if
// start-up hangs all the same.
TEST_F(ProgramTest, StartUpDoesNotWaitOnFifosInTheDataFolder) {
    ASSERT_EQ(mkdir("stamps", 0755), 0);
    for (bool index_is_fifo : {true, false}) {
        SCOPED_TRACE(index_is_fifo ? "index a FIFO" : "stamp file a FIFO");
        for (const char* name : {"stamps/stamps.def", "stamps/5f00000000.stm", "tevrin.def", SERVICE_HOST_PATH})
            std::filesystem::remove(name);
        ASSERT_EQ(mkfifo("tevrin.def", 0644), 0);
        ASSERT_EQ(mkfifo(SERVICE_HOST_PATH, 0644), 0);
        if (index_is_fifo) {
            ASSERT_EQ(mkfifo("stamps/stamps.def", 0644), 0);
        } else {
            std::ofstream("stamps/stamps.def", std::ios::binary) << "5f00000000";
            ASSERT_EQ(mkfifo("stamps/5f00000000.stm", 0644), 0);
        }
        world_reset();
        alarm(60);
        EXPECT_EQ(start_and_quit({}), 0);
        alarm(0);
        EXPECT_TRUE(std::filesystem::is_fifo("tevrin.def"));
        EXPECT_TRUE(std::filesystem::is_fifo(SERVICE_HOST_PATH));
        EXPECT_TRUE(std::filesystem::is_fifo(index_is_fifo ? "stamps/stamps.def" : "stamps/5f00000000.stm"));
    }
}

}  // namespace
