// The save browser and the writes against a real tevrin-server: upload a world, see it
// with its thumbnail, open it into a fresh world; votes from the toolbar and their bars;
// tags added, voted and removed in the tag dialog; saving under the same and a new ID;
// deletion after the confirmation; "Моё", the date sort and the author click; paging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/toolbar_actions.h"
#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "online/browser.h"
#include "online/online_state.h"
#include "online/upload.h"
#include "store/save.h"
#include "tests/online/screens/online_fixture.h"

namespace {

using namespace sdl_events;

constexpr uint32_t FRAME_GREY = 0x808080, FRAME_HOVER = 0xA0A0C0;

struct Cell {
    int x, y;
};
// Corner of the thumbnail of result k, below the tag block or not.
Cell cell(int k, bool tag_block) {
    const int row = k / 5 + (tag_block ? 1 : 0);
    return {k % 5 * 122 + 10, row * 94 + 38};
}

class BrowserTest : public OnlineTest {
protected:
    // Uploads the world as `name`; returns the new ID ("" on failure).
    std::string upload(const char* name, bool published = true) {
        std::snprintf(save_name, sizeof save_name, "%s", name);
        save_id[0] = 0;
        save_public = published;
        save_open = save_own = 1;
        return upload_save(fb.data()) ? save_id : "";
    }

    // Results shown in the grid, by their frames.
    int cells_shown(bool tag_block) const {
        int n = 0;
        for (int k = 0; k < 20; ++k) {
            const Cell c = cell(k, tag_block);
            if (c.y + 64 > 404) break;
            const uint32_t p = px(c.x - 2, c.y + 30);
            n += p == FRAME_GREY || p == FRAME_HOVER;
        }
        return n;
    }
    // The frequent-tags title is drawn (the front page's first page).
    bool tag_title_shown() const {
        for (int x = 200; x < 420; ++x)
            for (int y = 31; y < 41; ++y)
                if (px(x, y) == 0xFFC040) return true;
        return false;
    }
    std::function<bool()> showing(int n, bool tag_block) {
        return [this, n, tag_block] { return cells_shown(tag_block) == n && tag_title_shown() == tag_block; };
    }
    // Result k's thumbnail is drawn (the grid's thumbnails are never all black here).
    std::function<bool()> thumb_shown(int k, bool tag_block) {
        return [this, k, tag_block] {
            const Cell c = cell(k, tag_block);
            return lit(c.x, c.y, 102, 64);
        };
    }
    static SearchResult result_of(const std::string& id, const char* author, const char* name) {
        SearchResult r;
        r.id = id;
        r.author = author;
        r.name = name;
        r.published = 1;
        return r;
    }
    void browse() { browse_ui(fb.data()); }
};

TEST_F(BrowserTest, UploadedWorldShowsWithItsThumbnailAndOpensInAFreshWorld) {
    sign_in("anna", "sand-11");
    build_world(3);
    const std::vector<uint32_t> uploaded = world_picture();
    const std::string id = upload("Sandpile");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(last_save_data.size() > 16, true);

    world_reset();
    forget_open_save();
    std::snprintf(browse_query, sizeof browse_query, "Sandpile");
    const Cell c = cell(0, false);
    arm_steps({{thumb_shown(0, false), {press(c.x + 50, c.y + 30)}}});  // the press opens it
    browse();
    EXPECT_TRUE(steps_done());
    const std::vector<uint32_t> opened = world_picture();
    int differ = 0;
    for (size_t i = 0; i < opened.size(); ++i) differ += opened[i] != uploaded[i];
    EXPECT_EQ(differ, 0) << "the opened world is the uploaded one";
    EXPECT_EQ(save_open, 1);
    EXPECT_EQ(save_own, 1);
    EXPECT_EQ(save_public, 1);
    EXPECT_STREQ(save_id, id.c_str());
    EXPECT_STREQ(save_name, "Sandpile");
    EXPECT_STREQ(browse_query, "Sandpile") << "the query is kept for the next opening";

    // The reload button reads the opened bytes back.
    world_reset();
    toolbar_click(fb.data(), 25, MOUSE_LEFT, true);
    EXPECT_TRUE(world_picture() == uploaded);
}

TEST_F(BrowserTest, VotesFromTheToolbarShowAsBars) {
    sign_in("anna", "sand-11");
    build_world(5);
    const std::string id = upload("Votedworld");
    ASSERT_FALSE(id.empty());
    toolbar_click(fb.data(), 195, MOUSE_LEFT, true);  // one's own save: no vote
    EXPECT_EQ(save_vote, 0);

    sign_in("bob", "water-22");
    ASSERT_EQ(open_online_save(fb.data(), result_of(id, "anna", "Votedworld")), 1);
    EXPECT_EQ(save_own, 0);
    EXPECT_EQ(save_vote, 0);
    toolbar_click(fb.data(), 195, MOUSE_LEFT, true);
    EXPECT_EQ(save_vote, 1);
    ASSERT_EQ(open_online_save(fb.data(), result_of(id, "anna", "Votedworld")), 1);
    EXPECT_EQ(save_vote, 1) << "the service remembers the vote";

    // The up bar of one vote: 4 pixels (33 / 1 / 7) above y + 31.
    std::snprintf(browse_query, sizeof browse_query, "Votedworld");
    const Cell c = cell(0, false);
    bool bar = false;
    arm_steps(
        {{[&] { return (bar = px(c.x + 106, c.y + 29) == 0x00BB28 && px(c.x + 106, c.y + 26) != 0x00BB28); },
          {key(SDLK_ESCAPE)}}});
    browse();
    EXPECT_TRUE(bar);

    // A second vote is refused by the service, with its text.
    arm_steps({{[this] { return dialog_shown(); }, {key(SDLK_RETURN)}}});
    EXPECT_EQ(vote_save(fb.data(), id.c_str(), "-"), 0);
    EXPECT_TRUE(steps_done());
}

TEST_F(BrowserTest, TagsAreAddedVotedAndRemovedInTheTagDialog) {
    sign_in("anna", "sand-11");
    build_world(7);
    const std::string id = upload("Taggedworld");
    ASSERT_FALSE(id.empty());
    const int X0 = 210, Y0 = 64;
    std::vector<Step> steps = {{nullptr, {press(X0 + 30, Y0 + 224)}},
                               {nullptr, {release(X0 + 30, Y0 + 224)}}};
    for (char ch : std::string("sand")) steps.push_back({nullptr, typed(ch)});
    steps.push_back({nullptr, {key(SDLK_RETURN)}});
    for (char ch : std::string("pile"))
        steps.push_back({[] { return std::strstr(save_tags, "sand") != nullptr; }, typed(ch)});
    steps.push_back({nullptr, {key(SDLK_RETURN)}});
    steps.push_back({[] { return std::strstr(save_tags, "pile") != nullptr; }, {press(X0 + 50, Y0 + 248)}});
    steps.push_back({nullptr, {release(X0 + 50, Y0 + 248)}});
    arm_steps(steps);
    tags_ui(fb.data());
    EXPECT_TRUE(steps_done());
    EXPECT_NE(std::strstr(save_tags, "sand"), nullptr);
    EXPECT_NE(std::strstr(save_tags, "pile"), nullptr);

    // Another user votes the first tag up: its marks go and "voted" shows in green.
    sign_in("bob", "water-22");
    ASSERT_EQ(open_online_save(fb.data(), result_of(id, "anna", "Taggedworld")), 1);
    bool voted = false;
    arm_steps({{[this] { return lit(X0 + 20, Y0 + 35, 14, 12); }, {press(X0 + 24, Y0 + 40)}},
               {nullptr, {release(X0 + 24, Y0 + 40)}},
               {[&] {
                    for (int x = X0 + 48; x < X0 + 190; ++x)
                        for (int y = Y0 + 36; y < Y0 + 36 + 2 * 16; ++y)
                            voted = voted || px(x, y) == 0x30C030;
                    return voted;
                },
                {press(X0 + 50, Y0 + 248)}},
               {nullptr, {release(X0 + 50, Y0 + 248)}}});
    tags_ui(fb.data());
    EXPECT_TRUE(voted);

    // The owner removes it with the remove mark.
    sign_in("anna", "sand-11");
    ASSERT_EQ(open_online_save(fb.data(), result_of(id, "anna", "Taggedworld")), 1);
    const std::string before = save_tags;
    const std::string first_tag = before.substr(0, before.find(' '));
    arm_steps({{nullptr, {press(X0 + 24, Y0 + 40)}},
               {nullptr, {release(X0 + 24, Y0 + 40)}},
               {[&] { return std::string(save_tags) != before; }, {press(X0 + 50, Y0 + 248)}},
               {nullptr, {release(X0 + 50, Y0 + 248)}}});
    tags_ui(fb.data());
    EXPECT_TRUE(steps_done());
    EXPECT_EQ(std::string(save_tags).find(first_tag), std::string::npos) << save_tags;
}

TEST_F(BrowserTest, SavingAgainKeepsTheIdAndANewNameMakesANewOne) {
    sign_in("anna", "sand-11");
    build_world(9);
    const std::string first = upload("Again");
    ASSERT_FALSE(first.empty());

    arm_steps({{nullptr, {key(SDLK_RETURN)}}});
    EXPECT_EQ(save_ui(fb.data()), SAVE_UI_SAME_ID);
    ASSERT_EQ(upload_save(fb.data()), 1);
    EXPECT_EQ(save_id, first);

    // Left of the dotted line the toolbar saves at once under the same ID.
    toolbar_click(fb.data(), 45, MOUSE_LEFT, true);
    EXPECT_EQ(save_id, first);

    // The publish box ticked off, and another name: a new, private save.
    arm_steps({{nullptr, typed('2')},
               {nullptr, {press(210 + 15, 110 + 154)}},
               {nullptr, {release(210 + 15, 110 + 154)}},
               {nullptr, {key(SDLK_RETURN)}}});
    EXPECT_EQ(save_ui(fb.data()), SAVE_UI_NEW);
    EXPECT_STREQ(save_name, "Again2");
    EXPECT_EQ(save_public, 0);
    EXPECT_STREQ(save_id, "");
    ASSERT_EQ(upload_save(fb.data()), 1);
    EXPECT_NE(save_id, first);
    EXPECT_STRNE(save_id, "");

    // Escape without focus, or an empty name, cancels.
    arm_steps({{nullptr, {key(SDLK_ESCAPE)}}, {nullptr, {key(SDLK_ESCAPE)}}});
    EXPECT_EQ(save_ui(fb.data()), SAVE_UI_CANCELLED);
}

TEST_F(BrowserTest, DeletingFromTheBrowserAfterTheConfirmation) {
    sign_in("anna", "sand-11");
    build_world(11);
    const std::string id = upload("Doomedworld");
    ASSERT_FALSE(id.empty());
    std::snprintf(browse_query, sizeof browse_query, "Doomedworld");
    const Cell c = cell(0, false);
    arm_steps({{showing(1, false), {press(c.x + 101, c.y - 2)}},
               {nullptr, {release(c.x + 101, c.y - 2)}},
               {[this] { return dialog_shown(); }, {key(SDLK_RETURN)}},
               {showing(0, false), {key(SDLK_ESCAPE)}}});
    browse();
    EXPECT_TRUE(steps_done());
    int status = 0, length = 0;
    std::string url = "http://" + service_->host() + "/Get.api?Op=save&ID=" + id;
    http_get(url.c_str(), &status, &length);
    EXPECT_EQ(status, 404);
}

TEST_F(BrowserTest, MineDateSortAndTheAuthorClick) {
    ASSERT_TRUE(service_->add_user("carl", "carl-555"));
    sign_in("carl", "carl-555");
    build_world(13);
    ASSERT_FALSE(upload("Carlpriv", false).empty());
    ASSERT_FALSE(upload("Carlpub").empty());

    // "Моё" shows both, the private one with its mark; the date sort keeps them.
    bool private_mark = false;
    arm_steps({{nullptr, {press(560, 15)}},
               {nullptr, {release(560, 15)}},
               {showing(2, false), {press(490, 15)}},
               {nullptr, {release(490, 15)}},
               {[&] {
                    for (int k = 0; k < 2; ++k)
                        for (int y = cell(k, false).y - 6; y < cell(k, false).y + 4; ++y)
                            for (int x = cell(k, false).x - 6; x < cell(k, false).x + 4; ++x)
                                private_mark = private_mark || px(x, y) == 0xD49751;
                    return px(483, 12) == 0xFFFFFF && cells_shown(false) == 2;
                },
                {key(SDLK_ESCAPE)}}});
    browse();
    EXPECT_TRUE(steps_done());
    EXPECT_TRUE(private_mark);
    EXPECT_EQ(browse_mine, 1);
    EXPECT_EQ(browse_by_date, 1);

    // Someone else clicks carl's name: carl's public saves only.
    sign_in("bob", "water-22");
    browse_mine = browse_by_date = 0;
    std::snprintf(browse_query, sizeof browse_query, "Carlpub");
    const Cell c = cell(0, false);
    arm_steps({{showing(1, false), {press(c.x + 51, c.y + 88)}},
               {nullptr, {release(c.x + 51, c.y + 88)}},
               {[this] { return cells_shown(false) == 1; }, {key(SDLK_ESCAPE)}}});
    browse();
    EXPECT_TRUE(steps_done());
    EXPECT_EQ(std::string(browse_query), "автор:carl"_cp1251);
}

TEST_F(BrowserTest, FortySavesPageByWheelAndArrows) {
    ASSERT_TRUE(service_->add_user("pager", "pager-66"));
    sign_in("pager", "pager-66");
    world_reset();
    for (int i = 0; i < 40; ++i) {
        create_particle(-1, 10 + i * 3, 10, DUST);
        const std::string name = "page " + std::to_string(i);
        ASSERT_FALSE(upload(name.c_str()).empty()) << i;
    }
    browse_mine = 1;
    arm_steps({{showing(20, false), {wheel(-1)}},  // page 1: results 20..39
               {[this] { return browse_page == 1 && showing(20, false)(); }, {wheel(-1)}},
               {nullptr, {}},                                           // no page 2: the answer had 20
               {[this] { return browse_page == 1; }, {press(8, 410)}},  // the previous-page arrow
               {nullptr, {release(8, 410)}},
               {[this] { return browse_page == 0 && showing(20, false)(); }, {press(560, 15)}},  // "Моё" off
               {nullptr, {release(560, 15)}},
               {showing(15, true), {press(600, 410)}},  // the front page: 15 under the tags, then 20
               {nullptr, {release(600, 410)}},
               {[this] { return browse_page == 1 && showing(20, false)(); }, {key(SDLK_ESCAPE)}}},
              60);
    browse();
    EXPECT_TRUE(steps_done());
}

}  // namespace
