// The runner's files: output names that are not regular files or that name one file
// twice, outputs that appear together or not at all, a kill in the middle of a write,
// input above the size limit, allocation failure, and messages that quote outside
// text as one short line.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cli_support.h"
#include "tests/kill_during_write.h"
#include "store/safe_file.h"
#include "tools/cli/commands.h"
#include "tools/cli/quote.h"

namespace {

// Every command that writes a file, with OUT standing for the output name.
const char* const WRITERS[] = {
    "run --frames 0 --ppm OUT",
    "run --frames 0 --out-scene OUT",
    "run --frames 0 --out-save OUT --ppm fine.ppm",
    "thumb in.sav OUT",
    "specimen OUT",
    "fetch 127.0.0.1:9/never --out OUT",  // refused before any request is made
};

std::string with_out(std::string args, const std::string& out) {
    args.replace(args.find("OUT"), 3, out);
    return args;
}

// A small save to draw thumbnails of.
void make_save(const TempFolder& dir) {
    ASSERT_EQ(run_cli(dir, "run --frames 0 --out-save in.sav").status, 0);
}

void expect_one_line(const CliResult& r, const std::string& what) {
    ASSERT_FALSE(r.err.empty()) << what;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << what << ": " << r.err;
}

// A link, FIFO, folder or device where an output goes: one line, status 2, nothing
// written and the thing left as it was (a FIFO would make a plain open wait forever).
TEST(CliFiles, OutputsThatAreNotRegularFilesAreRefused) {
    for (const char* writer : WRITERS) {
        TempFolder dir;
        make_save(dir);
        write_text(dir / "target", "precious");
        ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
        ASSERT_EQ(symlink((dir / "not-yet").c_str(), (dir / "dangling").c_str()), 0);
        ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
        std::filesystem::create_directory(dir / "folder");
        for (const char* out : {"link", "dangling", "fifo", "folder", "/dev/null"}) {
            const std::string args = with_out(writer, out);
            CliResult r = run_cli(dir, args);
            EXPECT_EQ(r.status, 2) << args;
            EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << args << ": " << r.err;
            expect_one_line(r, args);
            EXPECT_FALSE(file_exists(dir / "fine.ppm")) << args;
        }
        EXPECT_EQ(read_text(dir / "target"), "precious") << writer;
        EXPECT_FALSE(std::filesystem::exists(dir / "not-yet")) << writer;
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
        EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
    }
}

// Two names of one file are refused before anything is written.
TEST(CliFiles, OutputsNamingOneFileTwiceAreRefused) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "sub");
    write_text(dir / "old", "old");
    ASSERT_EQ(link((dir / "old").c_str(), (dir / "hard").c_str()), 0);
    for (const char* args : {"--out-scene a --ppm ./a", "--ppm a --out-save sub/../a", "--out-scene old --ppm hard",
                             "--out-save sub/x --ppm ./sub/./x"}) {
        CliResult r = run_cli(dir, std::string("run --frames 0 ") + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("name the same file"), std::string::npos) << args << ": " << r.err;
        expect_one_line(r, args);
        EXPECT_FALSE(file_exists(dir / "a")) << args;
        EXPECT_FALSE(file_exists(dir / "sub/x")) << args;
        EXPECT_EQ(read_text(dir / "old"), "old");
    }
}

// The outputs of one call appear together or not at all, and an old file of an output
// name survives a failed call.
TEST(CliFiles, OutputsAppearTogetherOrNotAtAll) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "existing_dir");
    CliResult r = run_cli(dir, "run --frames 0 --out-scene s.json --ppm existing_dir");
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(file_exists(dir / "s.json"));

    write_text(dir / "s.json", "old scene");
    r = run_cli(dir, "run --frames 0 --out-scene s.json --ppm no/such/dir/x.ppm");
    EXPECT_EQ(r.status, 1);
    expect_one_line(r, "missing folder");
    EXPECT_EQ(read_text(dir / "s.json"), "old scene");

    r = run_cli(dir, "run --frames 0 --out-scene s.json --ppm p.ppm");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_text(dir / "s.json"), "old scene");
    EXPECT_TRUE(file_exists(dir / "p.ppm"));
    // Nothing but the outputs is left in the folder: no temporary or spare file.
    int names = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path)) ++names;
    EXPECT_EQ(names, 3);
}

// A kill while a picture is being written leaves the old picture whole (thumb and
// specimen used to write in place).
TEST(CliFiles, AKillDuringTheWriteLeavesTheOldFile) {
    TempFolder dir;
    make_save(dir);
    const std::string out = dir / "out.ppm";
    for (const Args& args : {Args{"specimen", out}, Args{"thumb", dir / "in.sav", out}}) {
        write_text(out, "the old picture");
        EXPECT_TRUE(kill_during_write([&] {
            const Args rest(args.begin() + 1, args.end());
            _exit(args[0] == "specimen" ? cmd_specimen(rest) : cmd_thumb(rest));
        })) << args[0];
        EXPECT_EQ(read_text(out), "the old picture") << args[0];
    }
}

// A scene above the limit, or one without end, is refused with one line.
TEST(CliFiles, ScenesAboveTheLimitAreRefused) {
    TempFolder dir;
    // A sparse file: refused by its size, without reading it.
    {
        std::FILE* f = std::fopen((dir / "huge.json").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ftruncate(fileno(f), (128 << 20) + 1), 0);
        std::fclose(f);
    }
    for (const char* args : {"run --scene huge.json --out-scene o.json", "run --scene /dev/zero --out-scene o.json",
                             "run --scene - --out-scene o.json </dev/zero", "bench --scene /dev/zero"}) {
        CliResult r = run_cli(dir, args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("too large"), std::string::npos) << args << ": " << r.err;
        expect_one_line(r, args);
        EXPECT_FALSE(file_exists(dir / "o.json"));
    }
    EXPECT_EQ(run_cli(dir, "info /dev/zero").status, 2);
}

// Running out of memory is one line and status 2, not an abort. The sanitizer build
// reserves far more address space than any limit would let through, so the limit is
// tried in the plain build only.
TEST(CliFiles, RunningOutOfMemoryIsOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address-space limits do not work under AddressSanitizer";
#endif
    TempFolder dir;
    // About 20 MB of text that the JSON document makes into 10 million values.
    std::string scene = "{\"particles\": [0";
    scene.reserve(20u << 20);
    while (scene.size() < (20u << 20)) scene += ",0";
    scene += "]}";
    write_text(dir / "big.json", scene);
    // The limit must apply to the runner alone: a shell sets it, then runs it.
    const std::string err = dir / "err.txt";
    const std::string command = "cd '" + dir.path.string() + "' && ulimit -v 250000 && exec '" TEVRIN_CLI_PATH
                                "' run --scene big.json --out-scene o.json 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    const CliResult r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", read_text(err)};
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "tevrin-cli: run: out of memory\n");
    EXPECT_FALSE(file_exists(dir / "o.json"));
}

TEST(CliFiles, QuotedInputIsEscapedAndCut) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"WATR", "'WATR'"},
        {"a\nb\tc\\d", "'a\\nb\\tc\\\\d'"},
        {"\x1b[2J\x7f", "'\\x1b[2J\\x7f'"},
        {"\xd0\x92\xd0\xbe\xd0\xb4\xd0\xb0", "'\xd0\x92\xd0\xbe\xd0\xb4\xd0\xb0'"},  // Cyrillic, kept
        {"\xc2\x9b" "31m", "'\\xc2\\x9b31m'"},                                    // a C1 control
        {"\xff\xd0", "'\\xff\\xd0'"},                                             // stray bytes
        {std::string(100, 'x'), "'" + std::string(QUOTE_MAX, 'x') + "'..."},
    };
    for (const auto& c : cases) EXPECT_EQ(quoted_input(c.text), c.shown);
    EXPECT_EQ(one_line(std::string(1000, 'y'), 10), std::string(10, 'y') + "...");
    EXPECT_EQ(one_line("'a\\nb'\n"), "'a\\nb'\\n");
}

// A 10 MB element name gives a short message line.
TEST(CliFiles, LongInputGivesAShortMessage) {
    TempFolder dir;
    write_text(dir / "s.json", "{\"particles\": [{\"type\": \"" + std::string(10u << 20, 'W') + "\", \"x\": 1, \"y\": 1}]}");
    CliResult r = run_cli(dir, "run --scene s.json");
    EXPECT_EQ(r.status, 2);
    expect_one_line(r, "long name");
    EXPECT_LT(r.err.size(), 200u) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("unknown element 'WWWW"), std::string::npos);
}

}  // namespace
