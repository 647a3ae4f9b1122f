// The behaviour fingerprints of the README's "Performance" section: each row of its
// table names a tevrin-cli bench command, a scene and the state hash that the command
// prints for that scene. Making the frame faster must leave every one of them as it
// is. The table is read from the README itself, so that what it says is what is
// checked; each command is one test, run once for all its rows.
//
// The sanitizer build skips them: there the same runs take many minutes, and the golden
// test already guards behaviour in that build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"

namespace {

struct HashRow {
    std::string command;  // the arguments after tevrin-cli
    std::string scene;    // the row's first column in the bench report
    std::string hash;     // 0x and 16 hex digits
};

// The text between the n-th pair of backticks of a table line, or "".
std::string quoted(const std::string& line, int n) {
    size_t at = 0;
    for (int k = 0;; ++k) {
        const size_t open = line.find('`', at);
        if (open == std::string::npos) return "";
        const size_t close = line.find('`', open + 1);
        if (close == std::string::npos) return "";
        if (k == n) return line.substr(open + 1, close - open - 1);
        at = close + 1;
    }
}

// The rows "| `bench ...` | `scene` | `0x...` |" of the README.
std::vector<HashRow> readme_rows() {
    std::istringstream lines(read_text(TEVRIN_SOURCE_DIR "/README.md"));
    std::vector<HashRow> rows;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("| `bench ")) continue;
        HashRow row{quoted(line, 0), quoted(line, 1), quoted(line, 2)};
        if (row.hash.size() == 18 && row.hash.starts_with("0x")) rows.push_back(row);
    }
    return rows;
}

// The distinct commands of the table, in the order they first appear.
std::vector<std::string> readme_commands() {
    std::vector<std::string> commands;
    for (const HashRow& row : readme_rows())
        if (std::find(commands.begin(), commands.end(), row.command) == commands.end())
            commands.push_back(row.command);
    return commands;
}

// The last column of the report line that starts with `scene`, or "".
std::string reported_hash(const std::string& report, const std::string& scene) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first, word, last;
        words >> first;
        while (words >> word) last = word;
        if (first == scene) return last;
    }
    return "";
}

bool sanitized_build() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

TEST(BenchHashes, TableIsThere) {
    // All four built-in scenes, as they are and scrambled, and the example scene.
    std::map<std::string, int> per_scene;
    for (const HashRow& row : readme_rows()) ++per_scene[row.scene];
    for (const char* scene : {"empty", "sand_pile", "water_box", "mixed"}) EXPECT_EQ(per_scene[scene], 2) << scene;
    EXPECT_EQ(per_scene["display_modes"], 7);
}

class BenchCommand : public testing::TestWithParam<std::string> {};

TEST_P(BenchCommand, PrintsTheHashesOfTheTable) {
    if (sanitized_build()) GTEST_SKIP() << "checked in the release build";
    TempFolder dir;
    // Scene paths in the table are relative to the source folder.
    std::filesystem::create_directory_symlink(TEVRIN_SOURCE_DIR "/examples", dir / "examples");
    std::filesystem::create_directory_symlink(TEVRIN_SOURCE_DIR "/bench", dir / "bench");
    const CliResult r = run_cli(dir, GetParam());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const HashRow& row : readme_rows()) {
        if (row.command != GetParam()) continue;
        EXPECT_EQ(reported_hash(r.out, row.scene), row.hash) << row.scene;
    }
}

INSTANTIATE_TEST_SUITE_P(Readme, BenchCommand, testing::ValuesIn(readme_commands()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return "row" + std::to_string(info.index);
                         });

}  // namespace
