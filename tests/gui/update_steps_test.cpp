// The updater's steps in the main loop, on SDL's dummy video driver: the completion at
// the start after an update (which texts it shows, whether the backup goes), and that a
// build without a release key makes no version check at all.
#include "online/update_steps.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/dialogs.h"
#include "app/prefs.h"
#include "app/service_host.h"
#include "app/settings.h"
#include "app/ui_state.h"
#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "net/http.h"
#include "online/update_download.h"
#include "online/update_files.h"
#include "online/update_key.h"
#include "tests/gui/dialog_fixture.h"
#include "tests/gui/sdl_events.h"

namespace {

using namespace sdl_events;

// Fixture for the updater's tests. It adds a pixel comparison of rendered text to the dialog
// fixture, and a teardown that clears what these tests change in the preferences and in the
// updater's own state.
class UpdateStepsTest : public DialogTest {
protected:
    // The updater's flag and recorded version are globals that the cases write directly, so both
    // resets run after each test, ahead of the base teardown.
    void TearDown() override {
        prefs_reset();
        update_steps_reset();
        DialogTest::TearDown();
    }

    // The line of `text` at (x, y) is on screen as drawn alone on black.
    bool shows(const char* text, int x, int y, uint32_t r, uint32_t g, uint32_t b) const {
        // The text is rendered alone into a black scratch buffer of the screen's size, then its
        // rectangle is compared pixel by pixel. Background pixels count too, so the text must
        // stand on pure black. Columns from the dialog's right edge on are not compared.
        std::vector<uint32_t> want(fb.size(), 0);
        draw_text(want.data(), x, y, text, static_cast<int>(r), static_cast<int>(g), static_cast<int>(b), 255);
        const int w = text_width(text);
        for (int row = y; row < y + FONT_HEIGHT; ++row)
            for (int col = x; col < x + w && col < DIALOG_X + DIALOG_W; ++col)
                if (px(col, row) != want[row * SCREEN_W + col]) return false;
        return true;
    }
};

// All cases in one test: they share the test program's one backup name.
TEST_F(UpdateStepsTest, CompletionReportsAndRemovesTheBackup) {
    // The backup's name derives from the path of the running test program, so the files made below
    // lie where update_completion looks for them.
    std::string program;
    ASSERT_TRUE(update_program_path(program));
    const std::string backup = update_backup_name(program);
    const char* updated = "Tevrin обновлена!"_cp1251;
    const char* failed = "Ошибка обновления - Попробуйте другую версию."_cp1251;
    const char* info = "Обновлено"_cp1251;
    const char* error = "Ошибка:"_cp1251;
    constexpr uint32_t INFO_BLUE = 0xA0A0FF, ERROR_RED = 0xFF4020;
    enum Backup { FILE, FOLDER, NONE };
    // Only a recorded version below the built one counts as success. An equal or newer one gives
    // the error text, yet its backup still goes. A folder under the backup's name stands for a
    // backup that cannot be deleted, which turns even an older version into an error.
    const struct {
        const char* name;
        int flag, major, minor;
        Backup backup;
        const char* title;  // nullptr: no dialog
        uint32_t title_colour;
        const char* text;
        bool backup_left;
    } cases[] = {
        {"from an older version", 1, VERSION_MAJOR - 1, VERSION_MINOR, FILE, info, INFO_BLUE, updated, false},
        {"the backup already gone", 1, VERSION_MAJOR - 1, 9, NONE, info, INFO_BLUE, updated, false},
        {"from the same version", 1, VERSION_MAJOR, VERSION_MINOR, FILE, error, ERROR_RED, failed, false},
        {"from a newer version", 1, VERSION_MAJOR + 1, 0, FILE, error, ERROR_RED, failed, false},
        {"a backup that cannot go", 1, VERSION_MAJOR - 1, 0, FOLDER, error, ERROR_RED, failed, true},
        {"no update flag", 0, VERSION_MAJOR - 1, 0, FILE, nullptr, 0, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.backup == FILE) std::ofstream(backup) << "the old program";
        if (c.backup == FOLDER) {
            ASSERT_EQ(mkdir(backup.c_str(), 0755), 0);
        }
        // Completion acts once per run, so each case starts by clearing that state, and only then
        // sets the flag and the recorded version.
        update_steps_reset();
        update_flag = c.flag;
        recorded_major = c.major;
        recorded_minor = c.minor;
        // A dialog left in the buffer by the previous case could otherwise satisfy the text
        // checks.
        fb.assign(fb.size(), 0);
        // The second Enter is a spare: if the repeated call opened another dialog, it would take
        // this key and pump_calls would be 2.
        arm_script({{key(SDLK_RETURN)}, {key(SDLK_RETURN)}});
        update_completion(fb.data());
        update_completion(fb.data());  // once per run only
        EXPECT_EQ(update_flag, 0);
        if (c.title) {
            EXPECT_EQ(pump_calls, 1u);  // one dialog, dismissed by the first Enter
            // The packed colour is split into channels: 0xA0A0FF gives 160, 160, 255.
            const uint32_t t = c.title_colour;
            EXPECT_TRUE(shows(c.title, DIALOG_X + 8, DIALOG_Y + 8, t >> 16, t >> 8 & 255, t & 255));
            EXPECT_TRUE(shows(c.text, DIALOG_X + 8, DIALOG_Y + 26, 255, 255, 255));
        } else {
            EXPECT_EQ(pump_calls, 0u);
        }
        struct stat st;
        EXPECT_EQ(lstat(backup.c_str(), &st) == 0, c.backup_left);
        disarm_script();
        // The name must be free before the next case: a leftover folder would keep the backup file
        // from being created, and a leftover file would make mkdir fail. Errors are ignored, since
        // often nothing is left.
        std::remove(backup.c_str());
        rmdir(backup.c_str());
    }
}

// Draws the progress box directly, without a dialog loop, and checks its texts, border, bar and
// label for each pair of sizes. The inner bar is 236 pixels wide, so 50 of 200 fills 236 * 50 /
// 200 = 59. A total of 0 shows a waiting text instead of a percentage.
TEST_F(UpdateStepsTest, ProgressBoxShowsTheBarAndThePercentage) {
    constexpr int X0 = 186, Y0 = 172;
    constexpr uint32_t YELLOW = 0xFFD820, GREY = 0xC0C0C0;
    const struct {
        int total, received;
        int bar;  // filled pixels of the bar from x0 + 2 (inside the fill's outline)
        const char* label;
        uint32_t label_colour;
    } cases[] = {
        {0, 5000, 0, "Ожидаем..."_cp1251, YELLOW},
        {200, 0, 0, "0%", GREY},
        {200, 50, 59, "25%", GREY},
        {200, 100, 118, "50%", 0},
        {200, 200, 236, "100%", 0},
        {200, 900, 236, "100%", 0},  // more than announced: a full bar, no more
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        // A colour the box does not use shows where drawing stops: the pixel diagonally outside
        // the corner is black, while three pixels to the left the old colour remains.
        fb.assign(fb.size(), 0x204060);
        draw_update_progress(fb.data(), c.total, c.received);
        EXPECT_TRUE(shows("Ждите"_cp1251, X0 + 8, Y0 + 8, 255, 216, 32));
        EXPECT_TRUE(shows("Загружаю обновление..."_cp1251, X0 + 8, Y0 + 26, 255, 255, 255));
        EXPECT_EQ(px(X0, Y0), GREY);
        EXPECT_EQ(px(X0 - 1, Y0 - 1), 0u);
        EXPECT_EQ(px(X0 - 3, Y0), 0x204060u);
        // Row 57 lies below the label: the bar alone (blended, so a shade off).
        auto near = [](uint32_t a, uint32_t b) {
            // Each channel may differ by at most 2, so 0xFED71F still passes for 0xFFD820.
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255)) > 2) return false;
            return true;
        };
        // This checks both directions: columns inside the fill must be yellow and the others must
        // not. At 25% the yellow runs from x 188 to 246.
        for (int x = X0 + 1; x < X0 + 239; ++x)
            ASSERT_EQ(near(px(x, Y0 + 57), YELLOW), x >= X0 + 2 && x < X0 + 2 + c.bar) << "x " << x;
        // The label's full glyph pixels (drawn white alone) have its colour on screen.
        std::vector<uint32_t> mask(fb.size(), 0);
        const int w = text_width(c.label);
        // The label is centred on X0 + 120, the column where the fill ends at 50%. From that case
        // on the table expects black glyphs instead of grey.
        draw_text(mask.data(), X0 + 120 - w / 2, Y0 + 48, c.label, 255, 255, 255, 255);
        int lit = 0;
        for (int x = X0 + 120 - w / 2; x < X0 + 120 + w; ++x)
            for (int y = Y0 + 48; y < Y0 + 48 + FONT_HEIGHT; ++y)
                if (near(mask[y * SCREEN_W + x], 0xFFFFFF)) {  // a glyph's full pixels
                    EXPECT_TRUE(near(px(x, y), c.label_colour)) << x << "," << y;
                    ++lit;
                }
        // Without this, a label with no full pixels would pass with nothing compared.
        EXPECT_GT(lit, 0);
    }
}

// Points the service host at a local listening socket and runs the version check against it. Any
// connection attempt would show up as a pending one on that socket.
TEST_F(UpdateStepsTest, ABuildWithoutAReleaseKeyMakesNoVersionCheck) {
    uint8_t key_bytes[RELEASE_PUBLIC_KEY_SIZE];
    // With a key built in, the check could rightly connect, so the test stops here in that case.
    ASSERT_FALSE(release_public_key(key_bytes)) << "the test program is built without a release key";
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    // The port is still zero, so the system picks a free one, and getsockname reads it back for
    // the host string.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size), 0);
    ASSERT_TRUE(set_service_host(("127.0.0.1:" + std::to_string(ntohs(a.sin_port))).c_str()));
    net_start(nullptr);
    update_check_start();
    // Repeated polls give a check that did start the chance to open its connection.
    for (int pass = 0; pass < 64; ++pass) update_check_poll();
    pollfd p{listener, POLLIN, 0};
    // A pending connection makes a listening socket readable without accept, so a result of 0
    // after 300 ms means none arrived. The EXPECT checks do not return on failure, so the shutdown
    // below still runs.
    EXPECT_EQ(poll(&p, 1, 300), 0) << "a connection came in";
    EXPECT_EQ(ui.new_version, 0);
    net_stop();
    close(listener);
    set_service_host("");
}

}  // namespace
