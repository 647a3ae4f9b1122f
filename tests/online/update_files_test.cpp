// Replacing the program file: backup names, the replacement and its undoing, starting
// the new program, removing the backup. Each test works in its own temporary folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "online/update_files.h"

namespace {

// The suffix goes before a final ".exe" in either case, and the ending is then written in lower
// case: "TEVRIN.EXE" gives "TEVRIN_update.exe". Other paths get it at the very end, so neither the
// dot in the folder "tevrin.d" nor a file named just "exe" counts as an extension.
TEST(UpdateBackupName, ExeRuleAndLinuxPaths) {
    const struct {
        const char* path;
        const char* backup;
    } cases[] = {
        {"C:\\Games\\Tevrin.exe", "C:\\Games\\Tevrin_update.exe"},
        {"C:\\GAMES\\TEVRIN.EXE", "C:\\GAMES\\TEVRIN_update.exe"},
        {"tevrin.Exe", "tevrin_update.exe"},
        {"C:\\Games\\Tevrin", "C:\\Games\\Tevrin_update"},
        {"/usr/local/bin/tevrin", "/usr/local/bin/tevrin_update"},
        {"/opt/tevrin.d/tevrin", "/opt/tevrin.d/tevrin_update"},
        {"/opt/exe", "/opt/exe_update"},
    };
    for (const auto& c : cases) EXPECT_EQ(update_backup_name(c.path), c.backup) << c.path;
}

TEST(UpdateProgramPath, IsThisTestProgram) {
    std::string path;
    ASSERT_TRUE(update_program_path(path));
    struct stat a, b;
    ASSERT_EQ(stat(path.c_str(), &a), 0);
    // stat follows the link to the running file, so equal inode numbers show that both paths lead
    // to the same file, however the path is spelled.
    ASSERT_EQ(stat("/proc/self/exe", &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(path.front(), '/');
}

// Gives each test a fresh folder holding one file, "tevrin", with the text "old program" and mode
// 0750.
class UpdateFiles : public ::testing::Test {
protected:
    std::string dir, program;

    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/tevrin-update-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        program = dir + "/tevrin";
        write(program, "old program");
        chmod(program.c_str(), 0750);
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the next step looks at it.
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that can't be opened reads as an empty string; the wait for the started program
    // relies on this.
    static std::string read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // The shell creates this file before ls runs, so it shows up in its own listing and is
        // skipped below. With -A hidden names are listed too, so a leftover temporary file can't
        // go unnoticed.
        const std::string list = dir + "/list";
        std::system(("ls -A '" + dir + "' > '" + list + "'").c_str());
        std::ifstream f(list);
        for (std::string line; std::getline(f, line);)
            if (line != "list") out.push_back(line);
        std::remove(list.c_str());
        return out;
    }
    int replace(const std::string& text, UpdateReplacement& done) {
        return update_replace_program(program, reinterpret_cast<const uint8_t*>(text.data()), text.size(), done);
    }
};

TEST_F(UpdateFiles, ReplacesKeepingTheOldUnderTheBackupName) {
    write(program + "_update", "a stale backup");
    UpdateReplacement done;
    ASSERT_EQ(replace("new program", done), 0);
    EXPECT_EQ(read(program), "new program");
    EXPECT_EQ(read(program + "_update"), "old program");
    EXPECT_EQ(done.backup, program + "_update");
    struct stat st;
    ASSERT_EQ(stat(program.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    // Just these two names: the stale backup has given way and no working file is left behind.
    EXPECT_EQ(names(), (std::vector<std::string>{"tevrin", "tevrin_update"}));

    // Undoing works from the record that the replacement filled in, and it uses up the backup, so
    // one file remains.
    ASSERT_EQ(update_put_back(done), 0);
    EXPECT_EQ(read(program), "old program");
    EXPECT_EQ(names(), (std::vector<std::string>{"tevrin"}));
}

TEST_F(UpdateFiles, NewFileIsExecutableByItsOwner) {
    // The old file lacks the execute bit. The new one gets 0600 plus 0100 for the owner, which is
    // 0700, while group and others gain nothing.
    chmod(program.c_str(), 0600);
    UpdateReplacement done;
    ASSERT_EQ(replace("new program", done), 0);
    struct stat st;
    ASSERT_EQ(stat(program.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(UpdateFiles, AFailedWriteLeavesTheProgramAlone) {
    // Files may not grow beyond 4 KiB in this process: the new program's write fails
    // half-way (EFBIG, the signal ignored), as it would on a full disk.
    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    // By default this signal ends the process; when it is ignored, the write returns an error that
    // the code under test can handle.
    void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    UpdateReplacement done;
    // The result is kept and checked only after the limit is restored, because the limit holds for
    // every file this process writes and passes to the shell that names() starts.
    const int rc = replace(std::string(100000, 'n'), done);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(rc, 1);
    EXPECT_EQ(read(program), "old program");
    EXPECT_EQ(names(), (std::vector<std::string>{"tevrin"}));
}

TEST_F(UpdateFiles, ABackupNameTakenByAFolderStopsBeforeAnythingChanges) {
    ASSERT_EQ(mkdir((program + "_update").c_str(), 0755), 0);
    // With a file inside, the folder can't be removed by rmdir or replaced by a rename, so the
    // backup name stays taken.
    write(program + "_update/inside", "x");
    UpdateReplacement done;
    EXPECT_EQ(replace("new program", done), 1);
    EXPECT_EQ(read(program), "old program");
    EXPECT_EQ(names(), (std::vector<std::string>{"tevrin", "tevrin_update"}));
}

TEST_F(UpdateFiles, AMissingProgramIsAFailure) {
    std::remove(program.c_str());
    UpdateReplacement done;
    EXPECT_EQ(replace("new program", done), 1);
    EXPECT_TRUE(names().empty());
}

TEST_F(UpdateFiles, StartsTheProgramWithItsArgumentsInThisFolder) {
    const std::string marker = dir + "/started";
    // For a "#!" script the kernel passes the script's path in place of argv[0]. So $0 is the full
    // program path in the expected text, not "tevrin".
    write(program, "#!/bin/sh\necho \"$0|$1|$2|$(pwd)\" > '" + marker + "'\n");
    chmod(program.c_str(), 0755);
    char arg0[] = "tevrin", arg1[] = "scale:2", arg2[] = "server:127.0.0.1:9";
    char* argv[] = {arg0, arg1, arg2, nullptr};
    ASSERT_EQ(update_start_program(program, argv), 0);
    // The start doesn't wait for the program to finish, so this polls for up to 200 x 20 ms = 4 s.
    // It looks for the newline because the shell creates the marker empty before echo writes to
    // it.
    for (int i = 0; i < 200 && read(marker).find('\n') == std::string::npos; ++i) usleep(20000);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(read(marker), program + "|scale:2|server:127.0.0.1:9|" + cwd + "\n");
    // Collects children that have ended, without blocking, so that they don't stay behind as
    // zombies.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

TEST_F(UpdateFiles, AProgramThatCannotStartIsReported) {
    // The file is executable but has neither a binary header nor a "#!" line, so the kernel
    // refuses it. execvp would hand such a file to the shell, which would hide the failure.
    write(program, "not a program");
    chmod(program.c_str(), 0755);
    char arg0[] = "tevrin";
    char* argv[] = {arg0, nullptr};
    EXPECT_EQ(update_start_program(program, argv), 1);
    EXPECT_EQ(update_start_program(dir + "/missing", argv), 1);
}

// Stands in for the real wait and counts its calls. The count outlives a test, so the test sets it
// to 0 first.
int waits = 0;
void count_wait(int) { ++waits; }

TEST_F(UpdateFiles, TidyRemovesTheBackupAndGivesUpOnAFolder) {
    waits = 0;
    write(program + "_update", "old");
    EXPECT_EQ(update_tidy_at(program + "_update", count_wait), 0);
    EXPECT_EQ(update_tidy_at(program + "_update", count_wait), 0);  // already gone
    EXPECT_EQ(names(), (std::vector<std::string>{"tevrin"}));
    ASSERT_EQ(mkdir((program + "_update").c_str(), 0755), 0);
    EXPECT_EQ(update_tidy_at(program + "_update", count_wait), 1);  // not a passing failure
    // Covers all three calls: neither success, nor a missing file, nor a folder in the way may
    // lead to a wait.
    EXPECT_EQ(waits, 0);
}

}  // namespace
