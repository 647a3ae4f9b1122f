// tevrin-cli bench: the built-in scenes are valid and hold what they are meant to, one
// scene file can be timed, and bad options or scenes are refused before any timing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli_support.h"

namespace {

// The row of `scene` in a bench report, split into its columns.
std::vector<std::string> row_of(const std::string& report, const std::string& scene) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> columns;
        for (std::string w; words >> w;) columns.push_back(w);
        if (!columns.empty() && columns[0] == scene) return columns;
    }
    return {};
}

TEST(CliBench, BuiltInScenesAsBuilt) {
    TempFolder dir;
    CliResult r = run_cli(dir, "bench --frames 1 --warmup 0");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Particles before the first frame: the brushes' work, nothing lost to walls.
    const std::pair<const char*, const char*> scenes[] = {
        {"empty", "0"}, {"sand_pile", "60270"}, {"water_box", "219328"}, {"mixed", "99266"}};
    for (const auto& [name, count] : scenes) {
        std::vector<std::string> row = row_of(r.out, name);
        ASSERT_GE(row.size(), 7u) << name << "\n" << r.out;
        EXPECT_EQ(row[1], count) << name;
        EXPECT_EQ(row.back(), "MiB") << name;
    }
}

TEST(CliBench, OneSceneFileWithItsFingerprint) {
    TempFolder dir;
    write_text(dir / "drop.json",
               R"({"paint": [{"op": "brush", "x": 300, "y": 100, "r": 5, "tool": "WATR"}]})");
    CliResult a = run_cli(dir, "bench --scene drop.json --frames 3 --warmup 2 --hash --mode 0");
    ASSERT_EQ(a.status, 0) << a.err;
    std::vector<std::string> row = row_of(a.out, "drop");
    ASSERT_EQ(row.size(), 8u) << a.out;
    EXPECT_EQ(row[1], "81");
    // The same run gives the same state; another seed (almost surely) another one.
    CliResult b = run_cli(dir, "bench --scene drop.json --frames 3 --warmup 2 --hash --mode 0");
    CliResult c = run_cli(dir, "bench --scene drop.json --frames 3 --warmup 2 --hash --mode 0 --seed 7");
    EXPECT_EQ(row_of(b.out, "drop").back(), row.back());
    EXPECT_NE(row_of(c.out, "drop").back(), row.back());
}

TEST(CliBench, ScrambledSlotsAndTheFloor) {
    TempFolder dir;
    write_text(dir / "drop.json",
               R"({"paint": [{"op": "brush", "x": 300, "y": 100, "r": 5, "tool": "WATR"}]})");
    const std::string run = "bench --scene drop.json --frames 3 --warmup 2 --hash --mode 0";
    CliResult plain = run_cli(dir, run);
    CliResult a = run_cli(dir, run + " --scramble");
    CliResult b = run_cli(dir, run + " --scramble");
    CliResult other_seed = run_cli(dir, run + " --scramble --seed 7");
    ASSERT_EQ(a.status, 0) << a.err;
    std::vector<std::string> row = row_of(a.out, "drop");
    ASSERT_EQ(row.size(), 8u) << a.out;
    // The same particles in other slots: the count stays, the state (slot order) not.
    EXPECT_EQ(row[1], "81");
    EXPECT_NE(row.back(), row_of(plain.out, "drop").back());
    EXPECT_EQ(row_of(b.out, "drop").back(), row.back());
    EXPECT_NE(row_of(other_seed.out, "drop").back(), row.back());
    // The floor row: a rate, no particle count and no hash.
    std::vector<std::string> floor = row_of(a.out, "floor");
    ASSERT_EQ(floor.size(), 7u) << a.out;
    EXPECT_EQ(floor[1], "-");
    EXPECT_GT(std::stod(floor[2]), 0.0);
}

TEST(CliBench, RefusesBadInput) {
    TempFolder dir;
    write_text(dir / "bad.json", R"({"paint": [{"op": "brush", "x": 1, "y": 1, "tool": "WATER"}]})");
    const std::pair<const char*, const char*> cases[] = {
        {"bench --frames 0", "--frames"},      {"bench --warmup -1", "--warmup"},
        {"bench --mode 7", "--mode"},          {"bench --scene missing.json", "missing.json"},
        {"bench --scene bad.json", "unknown"}, {"bench --fast", "--fast"},
    };
    for (const auto& [args, mention] : cases) {
        CliResult r = run_cli(dir, args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find(mention), std::string::npos) << args << ": " << r.err;
        EXPECT_EQ(r.out.find("fps"), std::string::npos) << args;
    }
}

}  // namespace
