// The login dialog against a real service: a user, the moderator and administrator
// badges, a wrong password with the service's text, no network (604), Escape.
#include "online/login.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs.h"
#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "net/md5.h"
#include "online/online_state.h"
#include "tests/online/screens/online_fixture.h"

namespace {

using namespace sdl_events;

// Scripts keystrokes into the login dialog and checks the login globals it leaves behind. A test
// arms its steps first and then calls login_dialog, whose loop uses at most one step per pump
// call, so the script plays while the dialog is open. Conditions read fb, the picture the dialog
// draws into, so a key that answers an error waits until that error is visible. The last test
// hands answers straight to apply_login_answer instead.
class LoginTest : public OnlineTest {
protected:
    // Steps that type `text`, one key per pass.
    static void type(std::vector<Step>& steps, const std::string& text) {
        for (char c : text) steps.push_back({nullptr, typed(c)});
    }
    // One step per key, so the keys arrive over successive pump calls: "anna" and "sand-11" make 4
    // + 1 + 7 + 1 = 13 steps, the last one submitting.
    static std::vector<Step> fill_in(const std::string& user, const std::string& password) {
        std::vector<Step> steps;
        type(steps, user);
        steps.push_back({nullptr, {key(SDLK_TAB)}});
        type(steps, password);
        steps.push_back({nullptr, {key(SDLK_RETURN)}});
        return steps;
    }
    std::function<bool()> error_shown() {
        return [this] { return dialog_shown(); };
    }
};

TEST_F(LoginTest, UsersModeratorsAndAdministrators) {
    struct Case {
        const char* user;
        const char* password;
        int admin, moderator;
    } cases[] = {{"anna", "sand-11", 0, 0}, {"max", "moder-33", 0, 1}, {"root", "admin-44", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // Without this, max's moderator flag could survive into the root row, which expects 0.
        online_state_reset();
        arm_steps(fill_in(c.user, c.password));
        login_dialog(fb.data());
        EXPECT_TRUE(steps_done());
        EXPECT_EQ(logged_in, 1);
        EXPECT_STREQ(login_user, c.user);
        char hash[33];
        md5_hex(hash, c.password, 0);
        EXPECT_STREQ(login_hash, hash) << "the password's MD5, never the password";
        EXPECT_EQ(is_admin, c.admin);
        EXPECT_EQ(is_moderator, c.moderator);
    }
}

TEST_F(LoginTest, AWrongPasswordShowsTheServiceTextAndLogsOut) {
    sign_in("anna", "sand-11");
    // Set beforehand so that the 0 expected below has to come from the failed login.
    save_own = 1;
    bool title = false;
    std::vector<Step> steps = fill_in("", "wrong");  // the box still holds "anna"
    // Return is held back until both the dialog's frame and its title match, so the key cannot
    // reach the login form instead.
    steps.push_back({[&] {
                         return error_shown()() &&
                                (title = shows("Ошибка:"_cp1251, DIALOG_X + 8, DIALOG_Y + 8, 255, 64, 32));
                     },
                     {key(SDLK_RETURN)}});
    arm_steps(steps);
    login_dialog(fb.data());
    EXPECT_TRUE(steps_done());
    EXPECT_TRUE(title) << "a service text is shown with code 0";
    EXPECT_EQ(logged_in, 0);
    EXPECT_STREQ(login_user, "");
    EXPECT_STREQ(login_hash, "");
    EXPECT_EQ(save_own, 0);
}

TEST_F(LoginTest, WithoutNetworkItShows604) {
    net_stop();
    bool shown = false;
    std::vector<Step> steps = fill_in("anna", "sand-11");
    steps.push_back(
        {[&] {
             return error_shown()() &&
                    (shown = shows("Ошибка HTTP:"_cp1251, DIALOG_X + 8, DIALOG_Y + 8, 255, 64, 32) &&
                             shows("604 Network Not Available", DIALOG_X + 8, DIALOG_Y + 26, 255, 255, 255));
         },
         {key(SDLK_ESCAPE)}});
    arm_steps(steps);
    login_dialog(fb.data());
    EXPECT_TRUE(shown);
    EXPECT_EQ(logged_in, 0);
}

TEST_F(LoginTest, EscapeTakesTheFocusThenClosesWithoutAChange) {
    sign_in("bob", "water-22");
    const std::string hash = login_hash;
    // The dialog must outlive the first Escape: had that one closed it, two of the four steps
    // would remain and steps_done would be false.
    arm_steps({{nullptr, typed('x')},
               {nullptr, {key(SDLK_ESCAPE)}},
               {nullptr, typed('y')},
               {nullptr, {key(SDLK_ESCAPE)}}});
    login_dialog(fb.data());
    EXPECT_TRUE(steps_done());
    EXPECT_STREQ(login_user, "bob");
    EXPECT_EQ(login_hash, hash);
    EXPECT_EQ(logged_in, 1);
}

TEST_F(LoginTest, TheAnswerTexts) {
    struct Case {
        int status;
        std::string body;
        int logged, admin, moderator;
    } cases[] = {
        {200, "OK", 1, 0, 0},          {200, "OK ADMIN", 1, 1, 0},   {200, "OK MOD", 1, 0, 1},
        {200, "OK whatever", 1, 0, 0}, {200, "Нет"_cp1251, 0, 0, 0}, {200, "", 0, 0, 0},
        {500, "OK", 0, 0, 0},          {605, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        SCOPED_TRACE(c.body);
        sign_in("anna", "sand-11");
        // Both rights start at 1, so a plain OK has to clear them just as a refusal does.
        is_admin = is_moderator = 1;
        // Serves the refused rows, whose error dialog waits for a key; a row without a dialog
        // leaves the step unused until disarm_steps drops it.
        arm_steps({{error_shown(), {key(SDLK_RETURN)}}}, 5);
        const std::vector<uint8_t> body(c.body.begin(), c.body.end());
        EXPECT_EQ(apply_login_answer(fb.data(), c.status, body), c.logged);
        EXPECT_EQ(logged_in, c.logged);
        EXPECT_EQ(is_admin, c.admin);
        EXPECT_EQ(is_moderator, c.moderator);
        EXPECT_EQ(login_user[0] != 0, c.logged == 1);
        disarm_steps();
        // A frame left in the picture by the previous row would satisfy dialog_shown and send
        // Return before the new dialog is drawn.
        fb.assign(fb.size(), 0);
    }
}

}  // namespace
