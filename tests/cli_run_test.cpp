// tevrin-cli as a program: the runner's options, outputs, exit statuses, and the
// commands and options that do not exist.
#include <gtest/gtest.h>

#include <string>

#include "cli_support.h"
#include "tools/cli/json_in.h"

namespace {

// The three header lines take 3, 8 and 4 bytes, 15 in all. The value holds only for this exact
// header text, so a change to the picture size or to the maximum value must be followed here.
constexpr long PPM_HEADER = 15;  // "P6\n612 384\n255\n"
// Three bytes a pixel after the header: 235008 pixels give 705024 bytes, and 705039 with the
// header. The L suffix keeps the product in long, the type the file sizes are cast to in the
// comparisons.
constexpr long PPM_SIZE = PPM_HEADER + 612L * 384 * 3;

// The colour of world pixel (x, y) of a PPM written by the runner.
uint32_t ppm_pixel(const std::string& ppm, int x, int y) {
    // Pixels are stored row by row from the top, so (40, 40) is pixel 40 * 612 + 40 = 24520 and
    // its red byte stands at 15 + 73560 = 73575.
    size_t at = static_cast<size_t>(PPM_HEADER + (static_cast<long>(y) * 612 + x) * 3);
    // A file too short for this pixel gives a value with its top byte set. A real colour fills
    // only 24 bits, so the caller's comparison fails instead of reading past the end.
    if (ppm.size() < at + 3) return 0xFFFFFFFF;
    // The step through unsigned char matters where char is signed: a byte 0x80 would otherwise
    // widen to 0xFFFFFF80 and spoil the higher colour channels when the three are joined.
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(ppm[at + i])); };
    return (b(0) << 16) | (b(1) << 8) | b(2);
}

// An ASSERT needs a void function, so a parse error is recorded with EXPECT and the test goes on
// with whatever the parser left in j.
Json parse_or_fail(const std::string& text) {
    Json j;
    std::string error;
    EXPECT_EQ(json_parse(text, j, error), 1) << error;
    return j;
}

// The output with its "frames" line taken out, to compare runs of different lengths.
std::string without_frames(std::string text) {
    // Everything from the key up to the newline is cut, including any comma after the number,
    // while the newline and the indentation stay. Text without the key comes back unchanged.
    size_t at = text.find("\"frames\": ");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
    return text;
}

// Asking for help counts as success: the text goes to standard output with status 0, both for the
// program and for a single command.
TEST(CliProgram, HelpListsTheCommands) {
    TempFolder dir;
    CliResult r = run_cli(dir, "--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("elements"), std::string::npos);
    EXPECT_NE(r.out.find("run [OPTIONS]"), std::string::npos);
    r = run_cli(dir, "run --help");
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--scene", "--frames", "--seed", "--mode", "--out-scene", "--ppm", "--save", "--out-save"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

// Every command answers --help with its usage instead of treating it as an argument.
TEST(CliProgram, EveryCommandHasHelp) {
    // Relative names are resolved in the temporary folder, so a command that took --help for an
    // output file name would leave a file of that name here.
    TempFolder dir;
    for (const char* command : {"elements", "run", "info", "thumb", "specimen", "bench"}) {
        CliResult r = run_cli(dir, std::string(command) + " --help");
        EXPECT_EQ(r.status, 0) << command << ": " << r.err;
        EXPECT_NE(r.out.find(command), std::string::npos) << command;
        EXPECT_FALSE(std::filesystem::exists(dir / "--help")) << command;
    }
}

// With no scene and no options besides the outputs, the runner advances an empty world by one
// frame in display mode 3. The 19 stick figure numbers are written even though no figure exists.
TEST(CliRun, EmptyWorldDefaults) {
    TempFolder dir;
    CliResult r = run_cli(dir, "run --out-scene out.json --ppm out.ppm");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Json out = parse_or_fail(read_text(dir / "out.json"));
    EXPECT_EQ(out["frames"].get<int>(), 1);
    EXPECT_EQ(out["display_mode"].get<int>(), 3);
    EXPECT_EQ(out["particles"].size(), 0u);
    EXPECT_EQ(out["stickman"].size(), 19u);
    std::string ppm = read_text(dir / "out.ppm");
    // The exact size is asserted before any pixel is read, so a cut or padded picture is reported
    // as such and not as a wrong colour.
    ASSERT_EQ(static_cast<long>(ppm.size()), PPM_SIZE);
    EXPECT_EQ(ppm.substr(0, PPM_HEADER), "P6\n612 384\n255\n");
    EXPECT_EQ(ppm_pixel(ppm, 300, 200), 0u);
}

// The scene's mode holds until --mode is given, which then wins: 5 in the first run, 1 in the
// second. The second run also shows that a value may follow an equals sign and that an existing
// output file is replaced.
TEST(CliRun, ModeFromSceneOrOption) {
    TempFolder dir;
    write_text(dir / "s.json", R"({"display_mode": 5})");
    ASSERT_EQ(run_cli(dir, "run --scene s.json --frames 0 --out-scene a.json").status, 0);
    EXPECT_EQ(parse_or_fail(read_text(dir / "a.json"))["display_mode"].get<int>(), 5);
    ASSERT_EQ(run_cli(dir, "run --scene s.json --frames=0 --mode 1 --out-scene a.json").status, 0);
    EXPECT_EQ(parse_or_fail(read_text(dir / "a.json"))["display_mode"].get<int>(), 1);
}

// A dash names standard input for --scene and standard output for --out-scene. The whole of
// standard output is parsed as JSON, so the runner must print nothing else there. The particle
// keeps slot 2 although slots 0 and 1 are empty.
TEST(CliRun, SceneThroughStandardStreams) {
    TempFolder dir;
    write_text(dir / "s.json", R"({"particles": [{"index": 2, "type": "DMND", "x": 40, "y": 50}]})");
    CliResult r = run_cli(dir, "run --frames 0 --out-scene - --scene - < s.json");
    ASSERT_EQ(r.status, 0) << r.err;
    Json out = parse_or_fail(r.out);
    ASSERT_EQ(out["particles"].size(), 1u);
    EXPECT_EQ(out["particles"][0]["index"].get<int>(), 2);
    EXPECT_EQ(out["particles"][0]["type_name"].get<std::string>(), "DMND");
}

// Walls are placed by cells of 4 x 4 pixels: cell (10, 10) covers pixels 40..43 both ways. The
// first and last pixel of the cell are grey, and column 44 already belongs to the next cell.
TEST(CliRun, WallShowsInThePicture) {
    TempFolder dir;
    write_text(dir / "s.json", R"({"walls": [{"x": 10, "y": 10, "code": "WALL_SOLID"}]})");
    ASSERT_EQ(run_cli(dir, "run --scene s.json --ppm out.ppm").status, 0);
    std::string ppm = read_text(dir / "out.ppm");
    ASSERT_EQ(static_cast<long>(ppm.size()), PPM_SIZE);
    EXPECT_EQ(ppm_pixel(ppm, 40, 40), 0x808080u);
    EXPECT_EQ(ppm_pixel(ppm, 43, 43), 0x808080u);
    EXPECT_EQ(ppm_pixel(ppm, 44, 40), 0u);
}

// A scene that exercises the simulation: falling, flowing, burning, drifting gas.
const char* LIVELY_SCENE = R"({
  "walls": [{"x": 20, "y": 60, "code": "WALL_SOLID"}, {"x": 21, "y": 60, "code": "WALL_SOLID"}],
  "particles": [{"type": "FIRE", "x": 300, "y": 300}, {"type": "STKM", "x": 200, "y": 100}],
  "paint": [{"op": "brush", "x": 85, "y": 200, "r": 6, "tool": "SAND"},
            {"op": "brush", "x": 150, "y": 200, "r": 6, "tool": "WATR"},
            {"op": "brush", "x": 300, "y": 290, "r": 5, "tool": "WOOD"},
            {"op": "brush", "x": 400, "y": 200, "r": 6, "tool": "GAS"}]
})";

// Two runs with one seed must match byte for byte, in the scene and in the picture. A third run
// with another seed must differ, or the first comparison would also pass if the seed were ignored.
TEST(CliRun, SameSeedSameRun) {
    TempFolder dir;
    write_text(dir / "s.json", LIVELY_SCENE);
    ASSERT_EQ(run_cli(dir, "run --scene s.json --frames 30 --seed 7 --out-scene a.json --ppm a.ppm").status,
              0);
    ASSERT_EQ(run_cli(dir, "run --scene s.json --frames 30 --seed 7 --out-scene b.json --ppm b.ppm").status,
              0);
    // The seed may be written in hexadecimal. 0x8 is the direct neighbour of 7, so even the
    // smallest change of seed has to show within 30 frames.
    ASSERT_EQ(run_cli(dir, "run --scene s.json --frames 30 --seed 0x8 --out-scene c.json").status, 0);
    std::string a = read_text(dir / "a.json");
    EXPECT_EQ(a, read_text(dir / "b.json"));
    EXPECT_EQ(read_text(dir / "a.ppm"), read_text(dir / "b.ppm"));
    EXPECT_NE(a, read_text(dir / "c.json"));
    // The world moved: it is not the scene as painted.
    ASSERT_EQ(run_cli(dir, "run --scene s.json --frames 0 --seed 7 --out-scene d.json").status, 0);
    // The frame counts 30 and 0 alone would make the texts differ, so they are removed first and
    // the check speaks about the world.
    EXPECT_NE(without_frames(a), without_frames(read_text(dir / "d.json")));
}

// The output of a run, fed back and run for 0 frames, is the same world.
TEST(CliRun, OutputFedBackIsTheSameWorld) {
    // The first pair covers a freshly painted world, the second one that has been simulated for 20
    // frames, with positions and speeds that no longer have round values.
    TempFolder dir;
    write_text(dir / "s.json", LIVELY_SCENE);
    ASSERT_EQ(run_cli(dir, "run --scene s.json --frames 0 --out-scene a.json").status, 0);
    ASSERT_EQ(run_cli(dir, "run --scene a.json --frames 0 --out-scene b.json").status, 0);
    EXPECT_EQ(read_text(dir / "a.json"), read_text(dir / "b.json"));
    // Two empty worlds would compare equal as well, so this makes sure that the painted discs
    // really reached the output.
    EXPECT_GT(parse_or_fail(read_text(dir / "a.json"))["particles"].size(), 300u);

    ASSERT_EQ(run_cli(dir, "run --scene s.json --frames 20 --out-scene c.json").status, 0);
    ASSERT_EQ(run_cli(dir, "run --scene c.json --frames 0 --out-scene d.json").status, 0);
    // The frame count belongs to the run and not to the world: c.json says 20 and d.json says 0,
    // so that line is left out of the comparison.
    EXPECT_EQ(without_frames(read_text(dir / "c.json")), without_frames(read_text(dir / "d.json")));
}

// Bad input: a one-line message on the error stream, status 2, no output written.
TEST(CliRun, BadInputWritesNothing) {
    // Each row is one faulty call and a part of the message it must give. Rows without a scene
    // fail on the command line itself, or on a file that does not exist.
    const struct {
        const char* scene;  // written to s.json when not null
        const char* args;
        const char* message;
    } cases[] = {
        {nullptr, "run --scene missing.json", "cannot read 'missing.json'"},
        {"{\"particles\": [", "run --scene s.json", "s.json: invalid JSON"},
        {R"({"display_mode": "fire"})", "run --scene s.json", "'display_mode' must be a whole number"},
        {R"({"particles": [{"type": "WATER", "x": 1, "y": 1}]})", "run --scene s.json",
         "particles[0]: unknown element 'WATER'"},
        {R"({"paint": [{"op": "brush", "x": 1, "y": 1, "tool": "LAZER"}]})", "run --scene s.json",
         "paint[0]: unknown tool 'LAZER'"},
        {R"({"particles": [{"type": "WATR", "x": 700, "y": 1}]})", "run --scene s.json", "outside the world"},
        {R"({"walls": [{"x": 0, "y": 100, "code": 1}]})", "run --scene s.json",
         "walls[0]: 'y' must be 0..95"},
        {nullptr, "run --frames -1", "--frames: must not be negative (-1)"},
        {nullptr, "run --frames ten", "--frames: 'ten' is not a whole number"},
        {nullptr, "run --mode 7", "--mode: '7' is not a whole number in 0..6"},
        {nullptr, "run --seed x1", "--seed: 'x1' is not a number"},
        {nullptr, "run --fast", "unknown option '--fast'"},
        {nullptr, "run extra", "unexpected argument 'extra'"},
        {nullptr, "run --frames", "--frames needs a value (N)"},
        {nullptr, "run --scene --frames 3", "--scene needs a value"},
        {nullptr, "run --scene= --frames 3", "--scene: needs a file name"},
        {nullptr, "elements --pretty", "unknown option '--pretty'"},
        {nullptr, "simulate", "unknown command 'simulate'"},
    };
    for (const auto& c : cases) {
        // A new folder for each row keeps an s.json or an output of an earlier row from deciding
        // the result.
        TempFolder dir;
        if (c.scene) write_text(dir / "s.json", c.scene);
        // The output options come after the row's own words. For "run --frames" the next word is
        // therefore --out-scene, which must not be taken as the value, while -1 must be. For
        // "elements --pretty" the first unknown option is the one to be named.
        CliResult r = run_cli(dir, std::string(c.args) + " --out-scene out.json --ppm out.ppm");
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n  gave: " << r.err;
        // The first newline must also be the last character, so the message is a single finished
        // line. An empty stream does not slip through, because the search for the message above
        // fails on it.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_FALSE(file_exists(dir / "out.json")) << c.args;
        EXPECT_FALSE(file_exists(dir / "out.ppm")) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

// A world written with --out-save opens again with --save: the same particles on the
// same pixels (the save rounds positions to pixels and keeps one particle per pixel).
TEST(CliRun, SaveOutAndBackIn) {
    // The box has both ends included, 21 x 11 pixels of sand, all at whole positions, so the
    // rounding in the save loses none of them. The fan speed 1.5 is exact in binary and can be
    // compared directly.
    TempFolder dir;
    write_text(dir / "s.json", R"({"paint": [{"op": "box", "x": 100, "y": 100, "x2": 120, "y2": 110, "tool": "SAND"}],
      "walls": [{"x": 10, "y": 10, "code": "WALL_FAN", "fan_vx": 1.5}]})");
    ASSERT_EQ(run_cli(dir, "run --scene s.json --frames 0 --out-save w.sav --out-scene a.json").status, 0);
    CliResult r = run_cli(dir, "run --save w.sav --frames 0 --out-scene b.json");
    ASSERT_EQ(r.status, 0) << r.err;
    Json a = parse_or_fail(read_text(dir / "a.json")), b = parse_or_fail(read_text(dir / "b.json"));
    ASSERT_EQ(a["particles"].size(), b["particles"].size());
    EXPECT_EQ(b["particles"][0]["type_name"].get<std::string>(), "SAND");
    // The count is asserted before the first wall is looked up, so a lost wall ends the test here.
    ASSERT_EQ(b["walls"].size(), 1u);
    EXPECT_EQ(b["walls"][0]["fan_vx"].get<float>(), 1.5f);
    EXPECT_EQ(run_cli(dir, "info w.sav").status, 0);

    // A damaged save is refused with the meaning of its result code.
    write_text(dir / "bad.sav", "fuC\x01not a save at all");
    // A file that opens but does not hold a save is bad input like any other: status 2, the file's
    // name in front of the message, and no scene written.
    r = run_cli(dir, "run --save bad.sav --out-scene c.json");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("bad.sav: "), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(dir / "c.json"));
    r = run_cli(dir, "run --save missing.sav");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("missing.sav: "), std::string::npos) << r.err;
}

// An output that cannot be written leaves none of the outputs behind.
TEST(CliRun, FailedOutputWritesNothing) {
    // Each call pairs a good output with one in a folder that does not exist, once for each kind,
    // so neither may be put in place before the other is known to be writable. The status is 1
    // here, unlike the 2 for bad input.
    for (const char* args : {"--ppm out.ppm --out-scene no/such/dir/out.json",
                             "--out-scene out.json --ppm no/such/dir/out.ppm"}) {
        TempFolder dir;
        CliResult r = run_cli(dir, std::string("run --frames 0 ") + args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("cannot write 'no/such/dir/out."), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << args;  // no temporary file either
    }
    TempFolder dir;
    // Two outputs under one name would overwrite each other, so the call is refused as bad input
    // before anything is written.
    CliResult r = run_cli(dir, "run --frames 0 --ppm same --out-scene same");
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(file_exists(dir / "same"));
}

}  // namespace
