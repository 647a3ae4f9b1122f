// Opening a save from the browser: the blocking fetch of its bytes, the decode into the
// world, then its tags and the user's vote, and the open-save globals.
#include <cstdio>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "net/http.h"
#include "net/multipart.h"
#include "online/browser.h"
#include "online/online_state.h"
#include "online/screen_input.h"
#include "store/save.h"
#include "store/save_info.h"

namespace {

// A signed form with the one part "ID"; the answer body as text when its status is 200.
bool ask_about(const char* path, const std::string& id, std::string& answer) {
    const char* names[] = {"ID", nullptr};
    const char* parts[] = {id.c_str()};
    int status = 0, length = 0;
    const std::vector<uint8_t> body = http_post_form(online_url(path).c_str(), names, parts, nullptr,
                                                     login_user, login_hash, &status, &length);
    answer.assign(body.begin(), body.end());
    return status == 200;
}

void close_open_save() {
    forget_open_save();
    last_save_data.clear();
}

}  // namespace

int open_online_save(uint32_t* buf, const SearchResult& r) {
    fill_rect(buf, 0, 0, 626, 424, 0, 0, 0, 255);
    notice_box(buf, "Загрузка..."_cp1251);
    std::string path = "/Get.api?Op=save&ID=";
    url_append_encoded(path, r.id.c_str());
    int status = 0, length = 0;
    std::vector<uint8_t> data = http_get(online_url(path).c_str(), &status, &length);
    if (status != 200) {
        error_dialog(buf, status, http_status_text(status));
        return 0;
    }
    // Checked on the bytes first, so that a save that would fail half-way through
    // leaves the world as it was.
    SaveInfo info;
    int result = save_inspect(data.data(), data.size(), info);
    if (result == SAVE_OK) result = save_decode(data.data(), data.size(), 1, 0, 0);
    if (result != SAVE_OK) {
        static const char* const TEXTS[] = {"", "Испорчено"_cp1251, "Требуется версия новее"_cp1251,
                                            "Симуляция с большим размером"_cp1251};
        error_dialog(buf, 0, result >= 1 && result <= 3 ? TEXTS[result] : TEXTS[1]);
        close_open_save();
        return 0;
    }

    last_save_data = std::move(data);
    std::string tags;
    const bool tags_ok = ask_about("/Tags.api", r.id, tags);
    save_open = 1;
    save_own = logged_in && r.author == login_user;
    save_public = r.published && logged_in && r.author == login_user;
    std::snprintf(save_id, sizeof save_id, "%s", r.id.c_str());
    std::snprintf(save_name, sizeof save_name, "%s", r.name.c_str());
    std::snprintf(save_tags, sizeof save_tags, "%s", tags_ok ? tags.c_str() : "");
    for (char* c = save_tags; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20) *c = ' ';  // one line on the toolbar
    save_vote = 0;
    if (logged_in) {
        std::string vote;
        if (ask_about("/Vote.api", r.id, vote)) save_vote = vote == "+" ? 1 : vote == "-" ? -1 : 0;
    }
    return 1;
}
