// The service host setting: which texts it takes, its file beside the preferences, the
// URLs built from it and the help text's addresses.
#include "app/service_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/help_text.h"
#include "app/prefs.h"
#include "app/settings.h"
#include "gfx/cp1251.h"
#include "tests/working_dir.h"

namespace {

// The tests share the global service_host, so the fixture puts the default back before and after
// each one; a host set in one test can't leak into the next, whatever order they run in.
class ServiceHostTest : public ::testing::Test {
protected:
    // Fills the buffer directly instead of through set_service_host, so the starting state doesn't
    // depend on a function under test.
    void SetUp() override { std::snprintf(service_host, sizeof service_host, "%s", DEFAULT_SERVICE_HOST); }
    void TearDown() override { SetUp(); }
};

// Binary mode keeps line endings as stored, so comparisons are byte for byte. A file that can't be
// opened gives an empty string, the same as an empty file.
std::string file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any existing content. The temporary stream closes at the end of the statement, so the
// bytes can be read back by the next call.
void write_file(const char* path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct HostCase {
    const char* text;
    bool valid;
};

// The port is optional, but a colon must be followed by a decimal number from 1 to 65535 without a
// leading zero: 65535 passes, while 0, 65536 and 080 fail.
const HostCase HOST_CASES[] = {
    {"localhost:8080", true},
    {"localhost", true},
    {"127.0.0.1:1", true},
    {"saves.example.org:65535", true},
    {"my_host-2", true},
    {"", false},
    {":8080", false},
    {"host:", false},
    {"host:0", false},
    {"host:65536", false},
    {"host:080", false},
    {"host:80:81", false},
    {"host:8a", false},
    {"host/path", false},
    {"host?x=1", false},
    {"http://host", false},
    {"ho st", false},
    {"host\n", false},
    {"-host", false},
    {".host", false},
    {"user@host", false},
};

TEST_F(ServiceHostTest, TakesOnlyHostAndPort) {
    for (const HostCase& c : HOST_CASES) EXPECT_EQ(valid_service_host(c.text), c.valid) << '"' << c.text << '"';
    EXPECT_TRUE(valid_service_host(std::string(253, 'a').c_str()));
    EXPECT_FALSE(valid_service_host(std::string(254, 'a').c_str()));
    EXPECT_FALSE(valid_service_host(nullptr));
}

TEST_F(ServiceHostTest, SettingKeepsTheOldHostOnBadText) {
    EXPECT_STREQ(service_host, "localhost:8080");
    EXPECT_TRUE(set_service_host("saves.local:9000"));
    EXPECT_STREQ(service_host, "saves.local:9000");
    EXPECT_FALSE(set_service_host("evil/path"));
    EXPECT_STREQ(service_host, "saves.local:9000");
    // An empty text fails valid_service_host, yet the setter accepts it as a request for the
    // default.
    EXPECT_TRUE(set_service_host(""));
    EXPECT_STREQ(service_host, DEFAULT_SERVICE_HOST);
}

TEST_F(ServiceHostTest, FileKeepsTheHostAndNothingElse) {
    TemporaryWorkingDir dir;
    ASSERT_TRUE(dir.ok());
    read_service_host_file();  // no file: the default stays
    EXPECT_STREQ(service_host, DEFAULT_SERVICE_HOST);

    set_service_host("192.0.2.3:81");
    write_service_host_file();
    EXPECT_EQ(file_text(SERVICE_HOST_PATH), "192.0.2.3:81\n");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++files;
    EXPECT_EQ(files, 1) << "no temporary left";
    // Resets the value in memory, so the last check passes only if the host really came from the
    // file.
    set_service_host("");
    read_service_host_file();
    EXPECT_STREQ(service_host, "192.0.2.3:81");
}

TEST_F(ServiceHostTest, BadFileLeavesTheSetting) {
    TemporaryWorkingDir dir;
    ASSERT_TRUE(dir.ok());
    // The 400-letter name is over the 253-character limit. The explicit length 4 keeps the zero
    // byte inside the last string; cut at that byte, it would read as the valid host "a".
    const std::string cases[] = {"", "\n", "not a host\n", "host/x\n", std::string(400, 'h') + "\n",
                                 std::string("a\0b\n", 4)};
    for (const std::string& bytes : cases) {
        set_service_host("kept:1");
        write_file(SERVICE_HOST_PATH, bytes);
        read_service_host_file();
        EXPECT_STREQ(service_host, "kept:1") << bytes.size() << " bytes";
    }
    // The file has to go first, because a directory can't be created under a name already taken by
    // a file.
    std::filesystem::remove(SERVICE_HOST_PATH);
    std::filesystem::create_directory(SERVICE_HOST_PATH);  // not a file: left alone
    read_service_host_file();
    write_service_host_file();
    EXPECT_STREQ(service_host, "kept:1");
    EXPECT_TRUE(std::filesystem::is_directory(SERVICE_HOST_PATH));
    std::filesystem::remove(SERVICE_HOST_PATH);
    write_file(SERVICE_HOST_PATH, "crlf.host:2\r\n");
    read_service_host_file();
    EXPECT_STREQ(service_host, "crlf.host:2");
}

TEST_F(ServiceHostTest, PreferencesFileKeepsItsLayout) {
    TemporaryWorkingDir dir;
    ASSERT_TRUE(dir.ok());
    write_prefs(0);
    const std::string before = file_text(PREFS_PATH);
    set_service_host("elsewhere:9");
    write_prefs(0);
    write_service_host_file();
    EXPECT_EQ(file_text(PREFS_PATH), before);
}

TEST_F(ServiceHostTest, UrlsStartWithTheHost) {
    char url[64];
    ASSERT_TRUE(service_url(url, sizeof url, "/Login.api"));
    EXPECT_STREQ(url, "http://localhost:8080/Login.api");
    set_service_host("a.b:1");
    ASSERT_TRUE(service_url(url, sizeof url, "/Get.api?Op=save&ID=7"));
    EXPECT_STREQ(url, "http://a.b:1/Get.api?Op=save&ID=7");
    // The URL needs 7 + 5 + 19 = 31 characters plus the terminator, so 16 bytes can't hold it; the
    // result must be empty, not a cut-off address.
    char small[16];
    EXPECT_FALSE(service_url(small, sizeof small, "/Search.api?Start=0"));
    EXPECT_STREQ(small, "");
}

TEST_F(ServiceHostTest, HelpTextShowsTheHost) {
    const std::string register_line = "зарегестрируйтесь на \brhttp://"_cp1251;
    // This string is a copy, so the text has to be fetched again after the host changes.
    std::string help = help_text();
    EXPECT_NE(help.find(register_line + "localhost:8080/register"), std::string::npos);
    EXPECT_NE(help.find("\n\brhttp://localhost:8080/\n"), std::string::npos);
    set_service_host("saves.example.org:9000");
    help = help_text();
    EXPECT_NE(help.find(register_line + "saves.example.org:9000/register"), std::string::npos);
    EXPECT_NE(help.find("\n\brhttp://saves.example.org:9000/\n"), std::string::npos);
    EXPECT_EQ(help.find("localhost"), std::string::npos);
}

}  // namespace
