// The blocking writes: upload, votes, deletion and tag operations, and their answers.
#include "online/upload.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "gfx/cp1251.h"
#include "net/multipart.h"
#include "online/browser_cache.h"
#include "online/online_state.h"
#include "online/screen_input.h"
#include "online/service_answer.h"
#include "sim/world.h"
#include "store/save.h"
#include "store/thumb.h"

const char* const TAG_ADD = "добавить"_cp1251;
const char* const TAG_REMOVE = "удалить"_cp1251;
const char* const TAG_VOTE_UP = "голос"_cp1251;
const char* const TAG_VOTE_DOWN = "меньше"_cp1251;

namespace {

// A form of text parts, signed with the login (passed even when empty).
ServiceAnswer send_form(const std::string& path, const std::vector<const char*>& names,
                        const std::vector<const char*>& parts, const std::vector<int>& lengths) {
    // The name list carries no count, so a null pointer ends it. Names, parts and lengths are
    // matched by index and must stay equally long.
    std::vector<const char*> list = names;
    list.push_back(nullptr);
    int status = 0, length = 0;
    const std::vector<uint8_t> body =
        http_post_form(online_url(path).c_str(), list.data(), parts.data(), lengths.data(), login_user,
                       login_hash, &status, &length);
    return read_service_answer(status, body);
}

ServiceAnswer send_text_form(const std::string& path, const std::vector<const char*>& names,
                             const std::vector<const char*>& parts) {
    std::vector<int> lengths;
    // Measured with strlen, so this suits only text without zero bytes; binary parts go through
    // send_form with their own sizes.
    for (const char* p : parts) lengths.push_back(static_cast<int>(std::strlen(p)));
    return send_form(path, names, parts, lengths);
}

}  // namespace

int upload_save(uint32_t* buf) {
    std::vector<uint8_t> data = save_encode(0, 0, SIM_W, SIM_H);
    const std::vector<uint8_t> thumb = thumb_encode(true);
    std::vector<const char*> names = {"Name", "Data:save.bin", "Thumb:thumb.bin", "Publish"};
    std::vector<const char*> parts = {save_name, reinterpret_cast<const char*>(data.data()),
                                      reinterpret_cast<const char*>(thumb.data()),
                                      save_public ? "Public" : "Private"};
    // 6 and 7 are the lengths of "Public" and "Private" and must change together with those words.
    std::vector<int> lengths = {static_cast<int>(std::strlen(save_name)), static_cast<int>(data.size()),
                                static_cast<int>(thumb.size()), save_public ? 6 : 7};
    // The ID goes last in all three lists, or in none of them when save_id is empty, as save_ui
    // leaves it for a new save.
    if (save_id[0]) {
        names.push_back("ID");
        parts.push_back(save_id);
        lengths.push_back(static_cast<int>(std::strlen(save_id)));
    }
    const ServiceAnswer answer = send_form("/Save.api", names, parts, lengths);
    // The request is finished, so the buffer that parts points into can be handed over; data must
    // not be read below this line.
    last_save_data = std::move(data);

    if (answer.kind != ANSWER_OK) {
        show_answer_failure(buf, answer);
        return 0;
    }
    // An answer without a payload keeps the ID already held, which is enough when saving again.
    // For a new save save_id is still empty then, and the check below reports it.
    if (!answer.payload.empty()) std::snprintf(save_id, sizeof save_id, "%s", answer.payload.c_str());
    if (save_id[0] == 0) {
        error_dialog(buf, 0, "ID не поставляемый сервером"_cp1251);
        return 0;
    }
    preview_cache_remove(save_id);
    // With this set, the next save_ui under an unchanged name keeps the ID instead of starting a
    // new save.
    save_own = 1;
    return 1;
}

int vote_save(uint32_t* buf, const char* id, const char* direction) {
    const ServiceAnswer answer = send_text_form("/Vote.api", {"ID", "Action"}, {id, direction});
    if (answer.kind == ANSWER_OK) return 1;
    show_answer_failure(buf, answer);
    return 0;
}

// The outcome reaches the user only: the caller gets no result, and save_id and the other
// open-save globals keep their values.
void delete_save(uint32_t* buf, const char* id) {
    const ServiceAnswer answer = send_text_form("/Delete.api", {"ID"}, {id});
    if (answer.kind != ANSWER_OK) show_answer_failure(buf, answer);
}

// Zero means success here, the reverse of upload_save and vote_save.
int tag_op(uint32_t* buf, const char* operation, const char* tag) {
    const ServiceAnswer answer =
        send_text_form(std::string("/Tag.api?Op=") + operation, {"ID", "Tag"}, {save_id, tag});
    if (answer.kind != ANSWER_OK) {
        show_answer_failure(buf, answer);
        return 1;
    }
    if (!answer.payload.empty()) {
        std::snprintf(save_tags, sizeof save_tags, "%s", answer.payload.c_str());
        // Line breaks and other control bytes become spaces. The cast matters where char is
        // signed: code page 1251 letters from 0x80 up would be negative, pass the test and be
        // blanked.
        for (char* c = save_tags; *c; ++c)
            if (static_cast<unsigned char>(*c) < 0x20) *c = ' ';
    }
    return 0;
}
