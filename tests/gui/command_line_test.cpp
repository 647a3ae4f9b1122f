/*
 * Feeds argument lists to read_command_line and checks the screen scale, proxy, HUD flag and
 * service host it leaves behind. Those settings are globals, so the test body first sets them to
 * known values, then builds an argv from the table row, makes the call and compares. Each row runs
 * as a test of its own.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "sim/world.h"

namespace {

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;  // after the program name
    int scale_before;
    int scale;
    std::string proxy;  // proxy_setting starts as "old:1"
    int hud;
    // The default lets rows that don't touch the server leave this field out.
    std::string server = "old:1";  // service_host starts as "old:1"
};

// Longer than the 255 characters expected to be kept. Defined before CASES, which copies it during
// start-up initialisation.
const std::string LONG_PROXY(300, 'p');

const CommandLineCase CASES[] = {
    {"scale2", {"scale:2"}, 1, 2, "old:1", 1},
    {"scale1", {"scale:1"}, 2, 1, "old:1", 1},
    {"scale_other_character", {"scale:x"}, 2, 1, "old:1", 1},
    {"scale_nothing_after", {"scale:"}, 2, 1, "old:1", 1},
    {"scale_seventh_character_counts", {"scale:25"}, 1, 2, "old:1", 1},
    {"scale_without_colon_ignored", {"scale2"}, 2, 2, "old:1", 1},
    {"proxy", {"proxy:cache.local:3128"}, 1, 1, "cache.local:3128", 1},
    {"proxy_empty_clears", {"proxy:"}, 1, 1, "", 1},
    {"proxy_cut_at_255", {"proxy:" + LONG_PROXY}, 1, 1, LONG_PROXY.substr(0, 255), 1},
    {"nohud", {"nohud"}, 1, 1, "old:1", 0},
    {"nohud_by_prefix", {"nohud-please"}, 1, 1, "old:1", 0},
    {"unknown_ignored", {"--help", "SCALE:2", "hud", "", "proxy"}, 1, 1, "old:1", 1},
    {"later_scale_wins", {"scale:2", "scale:1"}, 1, 1, "old:1", 1},
    {"later_proxy_wins", {"proxy:a:1", "proxy:b:2"}, 1, 1, "b:2", 1},
    {"later_empty_proxy_wins", {"proxy:a:1", "proxy:"}, 1, 1, "", 1},
    {"any_order", {"nohud", "proxy:p:8080", "scale:2"}, 1, 2, "p:8080", 0},
    {"server", {"server:saves.local:9000"}, 1, 1, "old:1", 1, "saves.local:9000"},
    {"server_without_port", {"server:saves.local"}, 1, 1, "old:1", 1, "saves.local"},
    {"server_empty_is_default", {"server:"}, 1, 1, "old:1", 1, "localhost:8080"},
    {"server_bad_ignored", {"server:a/b", "server:x y", "server:h:99999"}, 1, 1, "old:1", 1},
    {"later_server_wins", {"server:a:1", "server:b:2"}, 1, 1, "old:1", 1, "b:2"},
    {"server_and_proxy", {"server:s:1", "proxy:p:2"}, 1, 1, "p:2", 1, "s:1"},
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, SetsTheSettings) {
    const CommandLineCase& c = GetParam();
    world_reset();
    screen_scale = c.scale_before;
    // A marker that tells an ignored argument (still "old:1") from one that cleared the setting or
    // put in the default.
    snprintf(proxy_setting, sizeof proxy_setting, "old:1");
    show_hud = 1;
    snprintf(service_host, sizeof service_host, "old:1");

    std::vector<const char*> argv{"tevrin"};
    for (const std::string& a : c.args) argv.push_back(a.c_str());
    // argv ends in a null pointer that argc leaves out: for {"nohud"} the vector holds 3 entries
    // and argc is 2.
    argv.push_back(nullptr);
    read_command_line(static_cast<int>(argv.size()) - 1, argv.data());

    EXPECT_EQ(screen_scale, c.scale);
    EXPECT_EQ(std::string(proxy_setting), c.proxy);
    EXPECT_EQ(show_hud, c.hud);
    EXPECT_EQ(std::string(service_host), c.server);
    // The host outlives this case, so the default goes back. The checks above are EXPECTs, so a
    // failed one still reaches this line.
    snprintf(service_host, sizeof service_host, "%s", DEFAULT_SERVICE_HOST);
}

// Row names become test names: keep them unique, with only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
