// The file layer on real files in a private temporary folder: links, FIFOs and folders
// where a file is expected, size limits, writes that replace or must not, a kill in the
// middle of a write, sets of files written together, and names of one file.
#include "store/safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/kill_during_write.h"
#include "tests/working_dir.h"

namespace {

std::vector<uint8_t> bytes_of(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The file's text as the system reads it; "<missing>" when it cannot be opened.
std::string contents(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (file_read(path.c_str(), bytes, 1 << 20, PATH_USER) != FILE_OK) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
}

void put(const std::string& path, const std::string& text) {
    ASSERT_EQ(file_write(path.c_str(), bytes_of(text), PATH_USER), FILE_OK) << path;
}

bool is_link(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Names in the folder besides the ones given: leftover temporary files.
std::vector<std::string> extra_names(const std::string& folder, std::vector<std::string> expected) {
    std::vector<std::string> extra;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        bool known = false;
        for (const std::string& e : expected) known = known || e == name;
        if (!known) extra.push_back(name);
    }
    return extra;
}

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        // A file outside the data folder that links in the folder point at.
        outside_ = dir_.path() + "-outside";
        ASSERT_EQ(mkdir(outside_.c_str(), 0755), 0);
        outside_file_ = outside_ + "/victim";
        put(outside_file_, "precious");
    }
    void TearDown() override {
        file_write_call = ::write;
        std::error_code ignored;
        std::filesystem::remove_all(outside_, ignored);
    }
    TemporaryWorkingDir dir_;
    std::string outside_, outside_file_;
};

TEST_F(SafeFileTest, WritesAndReadsBackAndKeepsTheModeOfTheFileItReplaces) {
    ASSERT_EQ(file_write("a.bin", bytes_of("first"), PATH_DATA), FILE_OK);
    ASSERT_EQ(chmod("a.bin", 0640), 0);
    ASSERT_EQ(file_write("a.bin", bytes_of("second"), PATH_DATA), FILE_OK);
    EXPECT_EQ(contents("a.bin"), "second");
    struct stat info;
    ASSERT_EQ(stat("a.bin", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ASSERT_EQ(file_write("empty", std::vector<uint8_t>(), PATH_DATA), FILE_OK);
    EXPECT_EQ(contents("empty"), "");
    EXPECT_TRUE(extra_names(".", {"a.bin", "empty"}).empty());
}

// Whatever stands at the name that is not a regular file is refused and left as it is.
TEST_F(SafeFileTest, SpecialFilesAreRefusedForReadingAndWritingAndLeftAlone) {
    ASSERT_EQ(symlink(outside_file_.c_str(), "link"), 0);
    ASSERT_EQ(symlink((outside_ + "/not-yet").c_str(), "dangling"), 0);
    ASSERT_EQ(mkfifo("fifo", 0644), 0);  // opening it for real would wait for a writer
    ASSERT_EQ(mkdir("folder", 0755), 0);
    for (const char* name : {"link", "dangling", "fifo", "folder", "folder/"}) {
        SCOPED_TRACE(name);
        for (PathKind kind : {PATH_DATA, PATH_USER}) {
            std::vector<uint8_t> bytes;
            EXPECT_EQ(file_read(name, bytes, 100, kind), FILE_NOT_REGULAR);
            EXPECT_EQ(file_probe(name, kind), FILE_NOT_REGULAR);
            EXPECT_EQ(file_write(name, bytes_of("overwritten"), kind), FILE_NOT_REGULAR);
            // "folder/" names no file at all; the others are names that are taken.
            EXPECT_EQ(file_write(name, bytes_of("overwritten"), kind, WRITE_NO_REPLACE),
                      name[std::strlen(name) - 1] == '/' ? FILE_NOT_REGULAR : FILE_EXISTS);
            EXPECT_EQ(file_remove(name, kind), FILE_NOT_REGULAR);
        }
    }
    EXPECT_EQ(contents(outside_file_), "precious");
    EXPECT_FALSE(std::filesystem::exists(outside_ + "/not-yet"));
    EXPECT_TRUE(is_link("link"));
    EXPECT_TRUE(is_link("dangling"));
    EXPECT_TRUE(extra_names(".", {"link", "dangling", "fifo", "folder"}).empty());
}

TEST_F(SafeFileTest, DeviceNodesAreRefusedWithoutBeingOpened) {
    if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    // A terminal-like device would block or become the controlling terminal if opened.
    ASSERT_EQ(mknod("zero", S_IFCHR | 0644, makedev(1, 5)), 0);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(file_read("zero", bytes, 100, PATH_DATA), FILE_NOT_REGULAR);
    EXPECT_EQ(file_write("zero", bytes_of("x"), PATH_DATA), FILE_NOT_REGULAR);
    struct stat info;
    ASSERT_EQ(lstat("zero", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// A data-folder path never leaves the folder: no link on the way, no "..", no root.
TEST_F(SafeFileTest, DataPathsNeverLeadOutOfTheFolder) {
    ASSERT_EQ(symlink(outside_.c_str(), "stamps"), 0);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(file_read("stamps/victim", bytes, 100, PATH_DATA), FILE_NOT_REGULAR);
    EXPECT_EQ(file_write("stamps/victim", bytes_of("x"), PATH_DATA), FILE_NOT_REGULAR);
    EXPECT_EQ(file_write("stamps/new", bytes_of("x"), PATH_DATA), FILE_NOT_REGULAR);
    EXPECT_EQ(folder_make("stamps", PATH_DATA), FILE_NOT_REGULAR);
    EXPECT_EQ(file_write("../escaped", bytes_of("x"), PATH_DATA), FILE_FAILED);
    EXPECT_EQ(file_write((outside_ + "/abs").c_str(), bytes_of("x"), PATH_DATA), FILE_FAILED);
    EXPECT_EQ(contents(outside_file_), "precious");
    EXPECT_TRUE(extra_names(outside_, {"victim"}).empty());

    // A user path may go through a linked folder the user named.
    EXPECT_EQ(file_read("stamps/victim", bytes, 100, PATH_USER), FILE_OK);
    ASSERT_EQ(folder_make("real", PATH_DATA), FILE_OK);
    EXPECT_EQ(folder_make("real", PATH_DATA), FILE_OK);
    EXPECT_EQ(file_write("real/x", bytes_of("in"), PATH_DATA), FILE_OK);
    EXPECT_EQ(file_write("missing/x", bytes_of("in"), PATH_DATA), FILE_ABSENT);
}

TEST_F(SafeFileTest, ReadsStopAtTheLimit) {
    put("big", std::string(1000, 'x'));
    std::vector<uint8_t> bytes;
    EXPECT_EQ(file_read("big", bytes, 999, PATH_DATA), FILE_TOO_LARGE);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(file_read("big", bytes, 1000, PATH_DATA), FILE_OK);
    EXPECT_EQ(bytes.size(), 1000u);
    EXPECT_EQ(file_read("none", bytes, 1000, PATH_DATA), FILE_ABSENT);

    // A stream without end (a device the user named) is cut at the limit.
    const int zero = open("/dev/zero", O_RDONLY);
    ASSERT_GE(zero, 0);
    std::string text;
    EXPECT_EQ(stream_read(zero, text, 200000), FILE_TOO_LARGE);
    EXPECT_TRUE(text.empty());
    close(zero);
}

TEST_F(SafeFileTest, NoReplaceKeepsATakenName) {
    put("stamp", "old");
    EXPECT_EQ(file_write("stamp", bytes_of("new"), PATH_DATA, WRITE_NO_REPLACE), FILE_EXISTS);
    EXPECT_EQ(contents("stamp"), "old");
    EXPECT_EQ(file_write("other", bytes_of("new"), PATH_DATA, WRITE_NO_REPLACE), FILE_OK);
    EXPECT_EQ(contents("other"), "new");
    EXPECT_TRUE(extra_names(".", {"stamp", "other"}).empty());
}

TEST_F(SafeFileTest, AKillDuringTheWriteLeavesTheOldFile) {
    put("tevrin.def", "the old settings");
    EXPECT_TRUE(kill_during_write([] { file_write("tevrin.def", bytes_of("the new settings, cut short"), PATH_DATA); }));
    EXPECT_EQ(contents("tevrin.def"), "the old settings");
    // Without a kill the new file takes its place whole.
    ASSERT_EQ(file_write("tevrin.def", bytes_of("the new settings"), PATH_DATA), FILE_OK);
    EXPECT_EQ(contents("tevrin.def"), "the new settings");
}

// A write hook that puts a FIFO where the second output goes, after the first output's
// temporary file is written: the set is then refused at the renaming stage.
ssize_t fifo_appearing_write(int fd, const void* data, std::size_t size) {
    static int calls = 0;
    if (++calls == 2) mkfifo("b", 0644);
    return ::write(fd, data, size);
}

TEST_F(SafeFileTest, ASetIsWrittenWholeOrNotAtAll) {
    put("a", "old a");
    std::string failed;
    // The second name is a folder: nothing is written, the old first file stays.
    ASSERT_EQ(mkdir("d", 0755), 0);
    std::vector<FileOutput> set = {{"a", bytes_of("new a")}, {"d", bytes_of("new d")}};
    EXPECT_EQ(files_write_all(set, PATH_USER, failed), FILE_NOT_REGULAR);
    EXPECT_EQ(failed, "d");
    EXPECT_EQ(contents("a"), "old a");
    EXPECT_TRUE(extra_names(".", {"a", "d"}).empty());

    // The second fails while the first is already in place: the first is put back.
    file_write_call = fifo_appearing_write;
    set = {{"a", bytes_of("new a")}, {"b", bytes_of("new b")}, {"c", bytes_of("new c")}};
    EXPECT_EQ(files_write_all(set, PATH_USER, failed), FILE_NOT_REGULAR);
    file_write_call = ::write;
    EXPECT_EQ(failed, "b");
    EXPECT_EQ(contents("a"), "old a");
    EXPECT_FALSE(std::filesystem::exists("c"));
    EXPECT_TRUE(extra_names(".", {"a", "b", "d"}).empty());

    ASSERT_EQ(unlink("b"), 0);
    EXPECT_EQ(files_write_all(set, PATH_USER, failed), FILE_OK);
    EXPECT_EQ(contents("a") + contents("b") + contents("c"), "new anew bnew c");
    EXPECT_TRUE(extra_names(".", {"a", "b", "c", "d"}).empty());
}

TEST_F(SafeFileTest, NamesOfOneFileAreTheSame) {
    put("a", "x");
    ASSERT_EQ(mkdir("d", 0755), 0);
    ASSERT_EQ(link("a", "hard"), 0);
    struct Case {
        const char* first;
        const char* second;
        bool same;
    };
    const Case cases[] = {
        {"a", "./a", true},      {"a", "d/../a", true}, {"a", "hard", true},         {"new", "./new", true},
        {"a", "b", false},       {"a", "d/a", false},   {"new", "d/../new", true},   {"d/x", "./d/x", true},
        {"no/x", "no/x", true},  {"no/x", "no/y", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(files_same(c.first, c.second, PATH_USER), c.same) << c.first << " " << c.second;
}

}  // namespace
