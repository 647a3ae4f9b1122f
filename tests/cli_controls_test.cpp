// tevrin-cli run --controls: scripted steering of the stick figure (walking, turning,
// using) and the checks on the list.
#include <gtest/gtest.h>

#include <string>

#include "cli_support.h"
#include "tools/cli/controls.h"
#include "tools/cli/json_in.h"

namespace {

// A floor of WALL_SOLID cells at y 320 over x 40..563 and a figure dropped at (300, 290).
constexpr const char* FLOOR_SCENE =
    R"({"paint": [{"op": "box", "x": 40, "y": 320, "x2": 563, "y2": 323, "tool": "WALL_SOLID"}],)"
    R"( "particles": [{"type": "STKM", "x": 300, "y": 290}]})";

// The end state of one run, read back from the scene it wrote. ok stays false when the run failed
// or no STKM is left, so a test asserts ok before it looks at the other fields.
struct Outcome {
    bool ok = false;
    float x = 0, y = 0;
    float control = -1, facing = -1;
    int dust = 0;
};

// Runs the program for the given number of frames and takes the figure's state from out.json. An
// empty list leaves the option out altogether.
Outcome run_figure(const std::string& controls, int frames) {
    TempFolder dir;
    write_text(dir / "s.json", FLOOR_SCENE);
    std::string args = "run --scene s.json --frames " + std::to_string(frames) + " --out-scene out.json";
    if (!controls.empty()) args += " --controls '" + controls + "'";
    CliResult r = run_cli(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    Json out;
    std::string error;
    // ASSERT_ macros need a void function, so a failed run returns a default Outcome here, and its
    // false ok stops the calling test.
    if (r.status != 0 || json_parse(read_text(dir / "out.json"), out, error) != 1) return {};
    Outcome o;
    for (const Json& p : out["particles"]) {
        if (p["type_name"].get<std::string>() == "STKM") {
            o.ok = true;
            o.x = p["x"].get<float>();
            o.y = p["y"].get<float>();
        }
        // Adds 0 or 1 per particle. FLOOR_SCENE places no DUST, so whatever is counted appeared
        // during the run.
        o.dust += p["type_name"].get<std::string>() == "DUST";
    }
    o.control = out["stickman"][0].get<float>();
    o.facing = out["stickman"][1].get<float>();
    return o;
}

TEST(CliControls, FigureStandsWithoutControlsAndWalksBothWays) {
    Outcome still = run_figure("", 150);
    ASSERT_TRUE(still.ok);
    EXPECT_NEAR(still.x, 300.0f, 3.0f);
    // Dropped at y 290 above a floor whose top is y 320: between 295 and 318 it has fallen but not
    // sunk into the floor.
    EXPECT_GT(still.y, 295.0f);
    EXPECT_LT(still.y, 318.0f);

    // Bits 2 from frame 40 hold to the end, leaving about 110 of the 150 frames to move more than
    // 40 in x.
    Outcome right = run_figure("40:2", 150);
    ASSERT_TRUE(right.ok);
    EXPECT_GT(right.x, 340.0f);
    EXPECT_LT(right.y, 318.0f);
    EXPECT_EQ(right.control, 2.0f);

    Outcome left = run_figure("40:1", 150);
    ASSERT_TRUE(left.ok);
    EXPECT_LT(left.x, 260.0f);
}

TEST(CliControls, ReleasingADirectionSetsTheFacingAndUseThrows) {
    // Bits 2 hold for frames 30 to 60, nothing until 80, then 8 for the last 40 or so. Facing must
    // still be 2 at the end, although the current control is 8.
    Outcome o = run_figure("30:2,60:0,80:8", 120);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.facing, 2.0f);  // released right at frame 60
    EXPECT_EQ(o.control, 8.0f);
    EXPECT_GT(o.dust, 10);  // it holds DUST and throws some every frame
}

TEST(CliControls, ListsAreChecked) {
    struct Case {
        const char* list;
        const char* message;
    };
    // Both sides of each rule: 16 is one past the highest BITS, a repeated frame is refused like a
    // falling one, and a trailing comma counts as an empty item.
    const Case cases[] = {
        {"", "is not FRAME:BITS"},
        {"5", "is not FRAME:BITS"},
        {"5:", "BITS must be"},
        {":3", "FRAME must be"},
        {"x:3", "FRAME must be"},
        {"-1:2", "must not be negative"},
        {"3:16", "BITS must be a whole number in 0..15"},
        {"3:-1", "BITS must be"},
        {"1:2:3", "BITS must be"},
        {"10:1,5:2", "increasing order"},
        {"5:1,5:2", "increasing order"},
        {"1:2,", "is not FRAME:BITS"},
        {"1:2;3:4", "BITS must be"},
        {"99999999999:1", "FRAME must be"},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        // The = form ties the value to the option even when the list is empty or starts with a
        // dash, as "-1:2" does.
        CliResult r =
            run_cli(dir, std::string("run --frames 1 --out-scene out.json --controls='") + c.list + "'");
        EXPECT_EQ(r.status, 2) << c.list;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.list << "\n  gave: " << r.err;
        EXPECT_NE(r.err.find("--controls"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        // A refused list must stop the run before its output is written.
        EXPECT_FALSE(file_exists(dir / "out.json")) << c.list;
    }
}

TEST(CliControls, HelpNamesTheOption) {
    TempFolder dir;
    CliResult r = run_cli(dir, "run --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--controls"), std::string::npos);
}

TEST(CliControls, ParsedListKeepsItsOrder) {
    std::vector<ControlChange> list;
    std::string error;
    // Calls the parser directly. Frame 0 and bits 15 are the accepted extremes here.
    ASSERT_TRUE(parse_controls("0:4,7:0,200:15", list, error)) << error;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].frame, 0);
    EXPECT_EQ(list[0].bits, 4);
    EXPECT_EQ(list[2].frame, 200);
    EXPECT_EQ(list[2].bits, 15);
}

}  // namespace
