// The preferences file "tevrin.def" and the password hash in a real Secret Service
// (run by tests/keyring/with_keyring.sh): the exact bytes written, every setting read
// back, the hash never in the file, and the damaged and foreign files of every kind.
#include "app/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "online/online_state.h"
#include "app/settings.h"
#include "app/toolbar_actions.h"
#include "platform/video.h"
#include "sim/world.h"
#include "store/credentials.h"
#include "store/safe_file.h"
#include "tests/kill_during_write.h"
#include "tests/working_dir.h"

namespace {

constexpr char HASH[] = "0123456789abcdef0123456789abcdef";

std::string file_bytes() {
    std::ifstream in(PREFS_PATH, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put_file(const std::string& bytes) { std::ofstream(PREFS_PATH, std::ios::binary) << bytes; }

// A 16-bit length, low byte first, then the text.
std::string pstring(const std::string& text) {
    return std::string{static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8)} + text;
}

// A file of the current kind with these fields.
std::string prefs_file(const std::string& user, const std::string& hash_field, int scale, int mode, int admin,
                       int moderator, const std::string& proxy,
                       const std::string& tail = std::string("\x29\x03\x00", 3)) {
    return "TDef" + pstring(user) + pstring(hash_field) +
           std::string{static_cast<char>(scale), static_cast<char>(mode), static_cast<char>(admin),
                       static_cast<char>(moderator)} +
           pstring(proxy) + tail;
}

void reset_settings() {
    online_state_reset();
    prefs_reset();
    screen_scale = 1;
    display_mode = DEFAULT_DISPLAY_MODE;
    proxy_setting[0] = 0;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        credential_forget_all();
        reset_settings();
    }
    void TearDown() override {
        credential_forget_all();
        reset_settings();
    }

private:
    TemporaryWorkingDir dir_;
};

TEST_F(PrefsTest, NoFileKeepsTheDefaultsAndTheFirstWriteCreatesIt) {
    read_prefs();
    EXPECT_EQ(login_user, std::string());
    EXPECT_EQ(logged_in, 0);
    EXPECT_EQ(screen_scale, 1);
    EXPECT_EQ(display_mode, 3);
    EXPECT_EQ(proxy_setting, std::string());
    EXPECT_EQ(update_flag, 0);
    write_prefs(0);
    EXPECT_EQ(file_bytes(), prefs_file("", "", 1, 3, 0, 0, ""));
}

TEST_F(PrefsTest, EverySettingComesBackAndTheHashStaysOutOfTheFile) {
    std::snprintf(login_user, sizeof login_user, "bob");
    std::snprintf(login_hash, sizeof login_hash, "%s", HASH);
    logged_in = 1;
    is_admin = 1;
    screen_scale = 2;
    display_mode = 5;
    std::snprintf(proxy_setting, sizeof proxy_setting, "proxy.lan:3128");
    write_prefs(1);

    const std::string bytes = file_bytes();
    EXPECT_EQ(bytes, prefs_file("bob", "", 2, 5, 1, 0, "proxy.lan:3128", std::string("\x29\x03\x01", 3)));
    EXPECT_EQ(bytes.size(), 4u + 2 + 3 + 2 + 4 + 2 + 14 + 3);
    EXPECT_EQ(bytes.find(HASH), std::string::npos);

    reset_settings();
    read_prefs();
    EXPECT_EQ(login_user, std::string("bob"));
    EXPECT_EQ(login_hash, std::string(HASH));
    EXPECT_EQ(logged_in, 1);
    EXPECT_EQ(is_admin, 1);
    EXPECT_EQ(is_moderator, 0);
    EXPECT_EQ(screen_scale, 2);
    EXPECT_EQ(display_mode, 5);
    EXPECT_EQ(proxy_setting, std::string("proxy.lan:3128"));
    EXPECT_EQ(recorded_major, 41);
    EXPECT_EQ(recorded_minor, 3);
    EXPECT_EQ(update_flag, 1);
}

// Fields that cannot be read end the reading there, keeping what came before.
TEST_F(PrefsTest, BadFieldsEndTheReading) {
    struct Case {
        const char* what;
        std::string file;
        const char* user;
        int logged_in, scale, mode, admin;
        const char* proxy;
        int recorded_major;
    };
    const Case cases[] = {
        {"scale 3 and mode 9", prefs_file("ann", "", 3, 9, 0, 0, "p:1"), "ann", 1, 1, 2, 0, "p:1", 41},
        {"user name of 64 bytes", prefs_file(std::string(64, 'u'), "", 2, 5, 1, 0, "p:1"), "", 0, 1, 3, 0, "",
         0},
        {"ends after the proxy", prefs_file("ann", "", 2, 4, 1, 0, "p:1", ""), "ann", 1, 2, 4, 1, "p:1", 0},
        {"ends inside the proxy", prefs_file("ann", "", 2, 4, 1, 0, "p:1", "").substr(0, 18), "ann", 1, 2, 4,
         1, "", 0},
        {"ends after the mode", prefs_file("ann", "", 2, 4, 1, 0, "").substr(0, 13), "ann", 1, 2, 4, 0, "",
         0},
        {"proxy of 256 bytes", prefs_file("ann", "", 2, 4, 0, 0, std::string(256, 'p')), "ann", 1, 2, 4, 0,
         "", 0},
        {"hash field cut short", "TDef" + pstring("ann") + std::string("\x05\x00" "ab", 4), "ann", 0, 1, 3, 0,
         "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_settings();
        put_file(c.file);
        read_prefs();
        EXPECT_EQ(login_user, std::string(c.user));
        EXPECT_EQ(logged_in, c.logged_in);
        EXPECT_EQ(screen_scale, c.scale);
        EXPECT_EQ(display_mode, c.mode);
        EXPECT_EQ(is_admin, c.admin);
        EXPECT_EQ(proxy_setting, std::string(c.proxy));
        EXPECT_EQ(recorded_major, c.recorded_major);
        EXPECT_TRUE(std::filesystem::exists(PREFS_PATH));
    }
}

// Files of another kind are deleted; the old kind leaves only its last three bytes.
TEST_F(PrefsTest, ForeignFilesAreDeleted) {
    struct Case {
        const char* what;
        std::string file;
        int major, minor, flag;
    };
    const Case cases[] = {
        {"old kind", "MoFo" + std::string("whatever\x28\x07\x01", 11), 40, 7, 1},
        {"old kind, nothing but its signature", "MoFo", 'o', 'F', 'o'},
        {"unknown signature", prefs_file("ann", "", 2, 4, 1, 0, "").replace(0, 4, "XDef"), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_settings();
        put_file(c.file);
        read_prefs();
        EXPECT_FALSE(std::filesystem::exists(PREFS_PATH));
        EXPECT_EQ(login_user, std::string());
        EXPECT_EQ(screen_scale, 1);
        EXPECT_EQ(recorded_major, c.major);
        EXPECT_EQ(recorded_minor, c.minor);
        EXPECT_EQ(update_flag, c.flag);
    }
}

// A file that still holds the hash logs the user in with it; the next write moves it
// into the protected storage.
TEST_F(PrefsTest, AnOldPlainHashMovesIntoTheProtectedStorage) {
    put_file(prefs_file("carl", HASH, 1, 3, 0, 1, ""));
    read_prefs();
    EXPECT_EQ(logged_in, 1);
    EXPECT_EQ(is_moderator, 1);
    EXPECT_EQ(login_hash, std::string(HASH));
    write_prefs(0);
    EXPECT_EQ(file_bytes(), prefs_file("carl", "", 1, 3, 0, 1, ""));
    char kept[LOGIN_HASH_SIZE];
    ASSERT_TRUE(credential_fetch("carl", kept, sizeof kept));
    EXPECT_EQ(kept, std::string(HASH));
}

TEST_F(PrefsTest, WritingWithoutAUserForgetsEveryKeptHash) {
    ASSERT_TRUE(credential_store("ann", "aaaa"));
    ASSERT_TRUE(credential_store("bob", "bbbb"));
    char kept[LOGIN_HASH_SIZE];
    ASSERT_TRUE(credential_fetch("bob", kept, sizeof kept));
    EXPECT_EQ(kept, std::string("bbbb"));
    write_prefs(0);
    EXPECT_FALSE(credential_fetch("ann", kept, sizeof kept));
    EXPECT_FALSE(credential_fetch("bob", kept, sizeof kept));
    EXPECT_EQ(kept, std::string());
}

// A user whose hash the storage does not know is still named, with an empty hash.
TEST_F(PrefsTest, AUserWithoutAKeptHashReadsBackWithAnEmptyHash) {
    put_file(prefs_file("dora", "", 1, 3, 0, 0, ""));
    std::snprintf(login_hash, sizeof login_hash, "stale");
    read_prefs();
    EXPECT_EQ(login_user, std::string("dora"));
    EXPECT_EQ(logged_in, 1);
    EXPECT_EQ(login_hash, std::string());
}

// What a crash during an older, in-place write leaves (nothing, or part of the
// signature) is no foreign file: it is kept, and the next write replaces it whole.
TEST_F(PrefsTest, AnEmptyOrCutFileIsKeptUntilAWholeOneReplacesIt) {
    for (const std::string& cut : {std::string(), std::string("TD")}) {
        SCOPED_TRACE(cut.size());
        reset_settings();
        put_file(cut);
        read_prefs();
        EXPECT_EQ(file_bytes(), cut);
        EXPECT_EQ(screen_scale, 1);
        EXPECT_EQ(display_mode, 3);
        screen_scale = 2;
        write_prefs(0);
        EXPECT_EQ(file_bytes(), prefs_file("", "", 2, 3, 0, 0, ""));
    }
}

// A kill in the middle of writing the file leaves the old file whole: the settings
// come back at the next start. (The child's user has no hash to keep, so it never
// talks to the Secret Service.)
TEST_F(PrefsTest, AKillDuringTheWriteLeavesTheOldFile) {
    const std::string old_file = prefs_file("ann", "", 2, 5, 1, 0, "proxy:3128");
    put_file(old_file);
    EXPECT_TRUE(kill_during_write([] {
        std::snprintf(login_user, sizeof login_user, "ann");
        login_hash[0] = 0;
        screen_scale = 1;
        write_prefs(0);
    }));
    EXPECT_EQ(file_bytes(), old_file);
    read_prefs();
    EXPECT_EQ(login_user, std::string("ann"));
    EXPECT_EQ(screen_scale, 2);
    EXPECT_EQ(display_mode, 5);
    EXPECT_EQ(proxy_setting, std::string("proxy:3128"));
}

// A link, FIFO or folder in the file's place is not read, followed, waited on,
// replaced or deleted; a file a link points to outside the folder stays untouched.
TEST_F(PrefsTest, SpecialFilesInTheFilesPlaceAreLeftAlone) {
    const std::string outside = std::filesystem::current_path().string() + "-outside";
    ASSERT_TRUE(std::filesystem::create_directory(outside));
    const std::string victim = outside + "/victim";
    std::ofstream(victim, std::ios::binary) << prefs_file("eve", "", 2, 6, 1, 1, "");
    struct Case {
        const char* what;
        void (*make)(const std::string& outside);
    };
    const Case cases[] = {
        {"link to a file elsewhere",
         [](const std::string& o) { ASSERT_EQ(symlink((o + "/victim").c_str(), PREFS_PATH), 0); }},
        {"dangling link", [](const std::string& o) { ASSERT_EQ(symlink((o + "/new").c_str(), PREFS_PATH), 0); }},
        {"FIFO", [](const std::string&) { ASSERT_EQ(mkfifo(PREFS_PATH, 0644), 0); }},
        {"folder", [](const std::string&) { ASSERT_TRUE(std::filesystem::create_directory(PREFS_PATH)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_settings();
        c.make(outside);
        const auto kind = std::filesystem::symlink_status(PREFS_PATH).type();
        read_prefs();  // a FIFO would block here if it were opened for real
        EXPECT_EQ(login_user, std::string());
        EXPECT_EQ(screen_scale, 1);
        screen_scale = 2;
        write_prefs(0);
        EXPECT_EQ(std::filesystem::symlink_status(PREFS_PATH).type(), kind);
        std::filesystem::remove(PREFS_PATH);
    }
    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              prefs_file("eve", "", 2, 6, 1, 1, ""));
    EXPECT_FALSE(std::filesystem::exists(outside + "/new"));
    std::filesystem::remove_all(outside);
}

// A directory in the file's place is neither read nor deleted.
TEST_F(PrefsTest, AnUnwritableFileIsIgnored) {
    std::filesystem::create_directory(PREFS_PATH);
    write_prefs(0);
    read_prefs();
    EXPECT_TRUE(std::filesystem::is_directory(PREFS_PATH));
    EXPECT_EQ(screen_scale, 1);
}

// The toolbar's display-mode button keeps the new mode in the file.
TEST_F(PrefsTest, TheDisplayModeButtonWritesTheFile) {
    uint32_t fb[1] = {};
    toolbar_click(fb, 600, MOUSE_LEFT, true);
    EXPECT_EQ(display_mode, 4);
    EXPECT_EQ(file_bytes(), prefs_file("", "", 1, 4, 0, 0, ""));
    toolbar_click(fb, 600, MOUSE_RIGHT, true);
    toolbar_click(fb, 600, MOUSE_RIGHT, true);
    EXPECT_EQ(file_bytes(), prefs_file("", "", 1, 2, 0, 0, ""));
}

}  // namespace
