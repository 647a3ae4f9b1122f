// The online screens' edge cases against a server of the test's own (route_server.h):
// a thumbnail that fails is not asked for again, typing searches at most once per 100
// frames and never while a search is under way, an "OPEN " answer opens at once,
// garbage and a service that is down leave the world and the program as they were, and
// the odd "OK" answers of uploads and tag operations.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "online/browser.h"
#include "online/login.h"
#include "online/online_state.h"
#include "online/upload.h"
#include "store/save.h"
#include "store/save_format.h"
#include "store/thumb.h"
#include "tests/online/screens/online_fixture.h"
#include "tests/online/screens/route_server.h"

namespace {

using namespace sdl_events;

// A condition that holds after n passes.
std::function<bool()> after_passes(int n) {
    // The count lives in the closure, so each call of after_passes starts afresh. With n = 20 the
    // first 20 calls give false and the 21st gives true.
    return [n, count = 0]() mutable { return ++count > n; };
}

class BrowserEdgeTest : public OnlineTest {
protected:
    // Must run before the first request of a test, since the screens take the server's address
    // from service_host.
    void point_at(const RouteServer& server) {
        std::snprintf(service_host, sizeof service_host, "%s", server.host().c_str());
    }
    // Copies by range, so zero bytes inside a save or thumbnail survive the change to a string.
    static std::string bytes_of(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
};

// The first result's thumbnail gets a 404 and the second's a real picture, so the drawn second one
// shows that thumbnails were being handled while the first stayed blank.
TEST_F(BrowserEdgeTest, AFailedThumbnailStaysFailedWithoutANewRequest) {
    build_world(2);
    const std::string thumb = bytes_of(thumb_encode(true));
    RouteServer server([&](const std::string& path) -> RouteAnswer {
        if (path.rfind("/Search.api", 0) == 0) return {200, "a1 1 0 0 u first\nb2 1 0 0 u second\n"};
        if (path == "/Get.api?Op=thumb&ID=b2") return {200, thumb};
        return {404, "no"};
    });
    point_at(server);
    std::snprintf(browse_query, sizeof browse_query, "x");
    // Cells are 122 pixels apart, so the second thumbnail starts at x = 132 and the first at x =
    // 10.
    auto second_drawn = [this] { return lit(122 + 10, 38, 102, 64); };
    // The 200 passes after the second thumbnail appears leave time for a repeated request for a1
    // to show up in the count.
    arm_steps({{second_drawn, {}}, {after_passes(200), {key(SDLK_ESCAPE)}}});
    browse_ui(fb.data());
    EXPECT_TRUE(steps_done());
    EXPECT_FALSE(lit(10, 38, 102, 64)) << "the failed one draws nothing";
    EXPECT_EQ(server.count("/Get.api?Op=thumb&ID=a1"), 1);

    // The next opening takes both from the cache.
    arm_steps({{second_drawn, {}}, {after_passes(200), {key(SDLK_ESCAPE)}}});
    // Blanks the frame, or the picture left by the first run would satisfy second_drawn at once.
    fb.assign(fb.size(), 0);
    browse_ui(fb.data());
    EXPECT_EQ(server.count("/Get.api?Op=thumb&ID=a1"), 1);
    EXPECT_EQ(server.count("/Get.api?Op=thumb&ID=b2"), 1);
    // The search itself is not cached: each of the two openings sends one.
    EXPECT_EQ(server.count("/Search.api"), 2);
}

TEST_F(BrowserEdgeTest, TypingSearchesAtMostOncePer100FramesAndNeverWhileOneIsUnderWay) {
    // Read by the server's handler and cleared by a step further down; being atomic, it needs no
    // lock.
    std::atomic<bool> slow{true};
    RouteServer server([&](const std::string& path) -> RouteAnswer {
        // The third field withholds the answer until release_withheld. The match is on the start
        // of the query, so "slower" is withheld as well while slow is set.
        if (path.find("Query=slow") != std::string::npos && slow) return {200, "", true};
        return {200, "a1 1 0 0 u n\n"};
    });
    point_at(server);
    // Stays -1 if the recording step is never reached, which then fails the check below.
    int searches_after_typing = -1;
    // Typing starts after the opening search has been sent, so that one is the first of the count.
    std::vector<Step> steps = {{[&] { return server.count("/Search.api") == 1; }, {}}};
    for (char c : std::string("abc")) steps.push_back({nullptr, typed(c)});
    steps.push_back({after_passes(20), {}});
    // The condition holds on its first call, as a count is not negative; it is there to record the
    // number 20 passes after the last letter, well inside the 100 frames.
    steps.push_back({[&] { return (searches_after_typing = server.count("/Search.api")) >= 0; }, {}});
    steps.push_back({[&] { return server.count("/Search.api") == 2; }, {}});
    // Waits longer than the 100-frame gate, so a needless third search would have time to be sent.
    steps.push_back({after_passes(150), {key(SDLK_ESCAPE)}});
    arm_steps(steps);
    browse_ui(fb.data());
    EXPECT_TRUE(steps_done());
    EXPECT_EQ(searches_after_typing, 1) << "the gate holds the second search back";
    EXPECT_EQ(server.count("/Search.api"), 2) << "one search for the whole word";
    // The query holds all three letters, and 21 results are asked for: a page of 20 and one to
    // tell whether more follow.
    EXPECT_EQ(server.count("/Search.api?Start=0&Count=21&Query=abc"), 1);

    // A search that never ends: typing on starts no other, Enter neither.
    std::snprintf(browse_query, sizeof browse_query, "slow");
    // The server's counts run on from the first half: two searches there, and the opening one for
    // "slow" makes three.
    steps = {{[&] { return server.count("/Search.api") == 3; }, {}}};
    for (char c : std::string("er")) steps.push_back({nullptr, typed(c)});
    // Both waits of 150 passes outlast the gate, so what holds back the typed text and then Enter
    // is the search still under way.
    steps.push_back({after_passes(150), {key(SDLK_RETURN)}});
    steps.push_back({after_passes(150), {}});
    int while_slow = -1;
    steps.push_back({[&] {
                         while_slow = server.count("/Search.api");
                         // Cleared before the release: the search for "slower" that follows would
                         // otherwise be withheld too, and the last step would wait in vain.
                         slow = false;
                         server.release_withheld();
                         return true;
                     },
                     {}});
    // Once it is answered, the text typed meanwhile is searched.
    steps.push_back(
        {[&] { return server.count("/Search.api?Start=0&Count=21&Query=slower") == 1; }, {key(SDLK_ESCAPE)}});
    arm_steps(steps);
    browse_ui(fb.data());
    EXPECT_TRUE(steps_done());
    EXPECT_EQ(while_slow, 3);
}

// Escape has to end the browser without waiting for requests that have no answer yet.
TEST_F(BrowserEdgeTest, LeavingWhileASearchAndThumbnailsHangReturnsAtOnce) {
    RouteServer server([&](const std::string& path) -> RouteAnswer {
        if (path.rfind("/Search.api", 0) == 0 && path.find("Query=hang") != std::string::npos)
            return {200, "", true};
        if (path.rfind("/Search.api", 0) == 0) return {200, "a1 1 0 0 u first\nb2 1 0 0 u second\n"};
        return {200, "", true};  // thumbnails never answer
    });
    point_at(server);
    std::snprintf(browse_query, sizeof browse_query, "x");
    // The thumbnails are asked for and hang; then a search hangs too; then Escape.
    std::vector<Step> steps = {{[&] { return server.count("/Get.api?Op=thumb&ID=b2") == 1; }, {}}};
    for (char c : std::string("hang")) steps.push_back({nullptr, typed(c)});
    steps.push_back({[&] { return server.count("/Search.api") == 2; }, {key(SDLK_ESCAPE)}});
    arm_steps(steps);
    std::snprintf(browse_query, sizeof browse_query, "x");
    // The measured time covers the typing and the gate as well as the leaving, so the limit is
    // loose but still below one time-out.
    const auto start = std::chrono::steady_clock::now();
    browse_ui(fb.data());
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(steps_done());
    // Finishing the hung requests would take the 15-second time-out.
    EXPECT_LT(seconds, 12);
    // Lets the withheld thumbnail requests go before the server leaves scope.
    server.release_withheld();
}

TEST_F(BrowserEdgeTest, AnOpenAnswerOpensAtOnceWithTagsAndVote) {
    build_world(4);
    const std::vector<uint32_t> world = world_picture();
    // Encoded from the same world as the picture above; the reset after it means that the final
    // comparison can hold only if the save was loaded.
    const std::string save = bytes_of(save_encode(0, 0, SIM_W, SIM_H));
    world_reset();
    RouteServer server([&](const std::string& path) -> RouteAnswer {
        if (path.rfind("/Search.api", 0) == 0) return {200, "OPEN s1 1 2 0 anna The one\n"};
        if (path == "/Get.api?Op=save&ID=s1") return {200, save};
        if (path == "/Tags.api") return {200, "water sand"};
        if (path == "/Vote.api") return {200, "-"};
        return {404, ""};
    });
    point_at(server);
    sign_in("anna", "sand-11");
    std::snprintf(browse_query, sizeof browse_query, "id:s1");
    // No steps at all: browse_ui has to return by itself once the "OPEN " answer has been opened.
    arm_steps({});
    browse_ui(fb.data());
    EXPECT_EQ(save_open, 1);
    // The signed-in user and the author in the answer are both anna, which makes the save her own.
    EXPECT_EQ(save_own, 1);
    EXPECT_EQ(save_public, 1);
    EXPECT_STREQ(save_id, "s1");
    EXPECT_STREQ(save_name, "The one");
    EXPECT_STREQ(save_tags, "water sand");
    // The vote answer "-" is kept as -1.
    EXPECT_EQ(save_vote, -1);
    EXPECT_TRUE(world_picture() == world);
    EXPECT_EQ(server.count("/Search.api?Start=0&Count=21&Query=id%3As1"), 1);
}

TEST_F(BrowserEdgeTest, GarbageLeavesTheWorldAndClearsOnlyTheOpenSave) {
    build_world(6);
    const std::vector<uint32_t> world = world_picture();
    std::string cut_save;
    RouteServer server([&](const std::string& path) -> RouteAnswer {
        // The length is given because the text holds a zero byte, at which a plain C string would
        // end.
        if (path.rfind("/Search.api", 0) == 0) return {200, std::string("\xff\x00\x01 garbage\n\n", 13)};
        // cut_save is captured by reference and still empty here; it is filled before the ID "cut"
        // is asked for. This exact path has to be tested before the wider prefix below.
        if (path == "/Get.api?Op=save&ID=cut") return {200, cut_save};
        if (path.rfind("/Get.api?Op=save", 0) == 0) return {200, "this is no save at all"};
        return {404, ""};
    });
    point_at(server);
    // Pretends that another save is open, so that its clearing can be seen.
    save_open = save_own = 1;
    std::snprintf(save_id, sizeof save_id, "old");
    SearchResult r;
    r.id = "zz";
    r.author = "x";
    bool damaged_text = false;
    // The text is looked for only while a dialog is up, and Return is pressed only once it is
    // found; damaged_text keeps the finding for the check after the call.
    arm_steps({{[&] {
                    return dialog_shown() && (damaged_text = shows("Испорчено"_cp1251, DIALOG_X + 8,
                                                                   DIALOG_Y + 26, 255, 255, 255));
                },
                {key(SDLK_RETURN)}}});
    EXPECT_EQ(open_online_save(fb.data(), r), 0);
    EXPECT_TRUE(damaged_text);
    EXPECT_EQ(save_open, 0);
    EXPECT_STREQ(save_id, "");
    // The bytes that failed to load must not stay behind as the ones to reload.
    EXPECT_TRUE(last_save_data.empty());
    EXPECT_TRUE(world_picture() == world);

    // A save whose header is good but whose body ends half-way: the world stays too.
    std::vector<uint8_t> good = save_encode(0, 0, SIM_W, SIM_H);
    std::vector<uint8_t> body(SAVE_MAX_BODY);
    ASSERT_TRUE(save_decompress(good.data() + SAVE_HEADER_SIZE, good.size() - SAVE_HEADER_SIZE, body));
    // Drops the last quarter of the unpacked body and packs the rest again, so the compressed data
    // is sound and only what it holds is incomplete.
    body.resize(body.size() * 3 / 4);
    // Leaves room for data that grows when packed: 3000 body bytes get 3000 + 30 + 1024, besides
    // the header.
    std::vector<uint8_t> cut(SAVE_HEADER_SIZE + body.size() + body.size() / 100 + 1024);
    ASSERT_TRUE(save_compress(body.data(), body.size(), cut, SAVE_HEADER_SIZE));
    std::copy(good.begin(), good.begin() + SAVE_HEADER_SIZE, cut.begin());
    // Bytes 8 to 11 of the header hold the body's length, lowest byte first: 3000 is B8 0B 00 00.
    // It is set to the shortened length so that header and body agree.
    for (int i = 0; i < 4; ++i) cut[8 + i] = static_cast<uint8_t>(body.size() >> (8 * i));
    cut_save = std::string(cut.begin(), cut.end());
    arm_steps({{[this] { return dialog_shown(); }, {key(SDLK_RETURN)}}});
    r.id = "cut";
    EXPECT_EQ(open_online_save(fb.data(), r), 0);
    EXPECT_TRUE(world_picture() == world);

    // A search answer of garbage shows nothing and the browser goes on.
    std::snprintf(browse_query, sizeof browse_query, "q");
    arm_steps(
        {{[&] { return server.count("/Search.api") == 1; }, {}}, {after_passes(30), {key(SDLK_ESCAPE)}}});
    browse_ui(fb.data());
    EXPECT_TRUE(steps_done());
    // The area takes in the first thumbnail and the frame around it, so an empty cell would be
    // noticed too.
    EXPECT_FALSE(lit(8, 36, 106, 70));
}

TEST_F(BrowserEdgeTest, AServiceThatIsDownShowsTheCodeAndKeepsTheWorld) {
    build_world(8);
    const std::vector<uint32_t> world = world_picture();
    const int port = free_loopback_port();  // nothing listens there
    // The port is part of the host text, so the screens need no setting of their own for it.
    std::snprintf(service_host, sizeof service_host, "127.0.0.1:%d", port);
    sign_in("anna", "sand-11");
    std::snprintf(save_name, sizeof save_name, "Down");
    bool http_title = false;
    // Return is sent once the title is found in its error colour; http_title carries that out of
    // the step.
    arm_steps({{[&] {
                    return dialog_shown() && (http_title = shows("Ошибка HTTP:"_cp1251, DIALOG_X + 8,
                                                                 DIALOG_Y + 8, 255, 64, 32));
                },
                {key(SDLK_RETURN)}}});
    EXPECT_EQ(upload_save(fb.data()), 0);
    EXPECT_TRUE(http_title);
    EXPECT_TRUE(world_picture() == world);
    EXPECT_FALSE(last_save_data.empty()) << "the built bytes are kept for the reload button";

    // The browser shows nothing and leaves on Escape.
    arm_steps({{after_passes(50), {key(SDLK_ESCAPE)}}});
    // The failed search opens no dialog that would need a key: after 50 passes a single Escape is
    // enough.
    browse_ui(fb.data());
    EXPECT_TRUE(steps_done());
}

// An "OK" without an ID is a failure for an upload, while votes are content with an empty body.
TEST_F(BrowserEdgeTest, OkAnswersWithoutIdOrWithALongTagList) {
    const std::string long_list(300, 't');
    RouteServer server([&](const std::string& path) -> RouteAnswer {
        if (path == "/Save.api") return {200, "OK"};
        if (path.rfind("/Tag.api?Op=", 0) == 0) return {200, "OK " + long_list};
        if (path == "/Vote.api" || path == "/Delete.api") return {200, ""};
        return {404, ""};
    });
    point_at(server);
    sign_in("anna", "sand-11");
    std::snprintf(save_name, sizeof save_name, "No id");
    // Emptied so that no earlier ID can stand in for the one the server leaves out.
    save_id[0] = 0;
    bool no_id_text = false;
    arm_steps({{[&] {
                    return dialog_shown() && (no_id_text = shows("ID не поставляемый сервером"_cp1251,
                                                                 DIALOG_X + 8, DIALOG_Y + 26, 255, 255, 255));
                },
                {key(SDLK_RETURN)}}});
    EXPECT_EQ(upload_save(fb.data()), 0);
    EXPECT_TRUE(no_id_text);

    // The upload gave no ID, so one is set by hand for the tag operation.
    std::snprintf(save_id, sizeof save_id, "k1");
    EXPECT_EQ(tag_op(fb.data(), TAG_ADD, "t"), 0);
    // The "OK " in front is taken off and the 300 letters are cut to 255.
    EXPECT_EQ(std::string(save_tags), long_list.substr(0, 255));
    // The operation's word goes into the URL as raw CP1251 bytes, unlike a search query, which is
    // percent-encoded.
    EXPECT_EQ(server.count("/Tag.api?Op=" + std::string("добавить"_cp1251)), 1) << "the word's own bytes";
    EXPECT_EQ(vote_save(fb.data(), "k1", "+"), 1) << "an empty 200 answer is success";
    delete_save(fb.data(), "k1");
    EXPECT_EQ(server.count("/Delete.api"), 1);
}

}  // namespace
