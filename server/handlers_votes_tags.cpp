// Votes on saves, and tags: listing, adding, removing and voting on them.
#include <string>
#include <vector>

#include "gfx/cp1251.h"
#include "server/handlers.h"
#include "server/messages.h"
#include "server/text_rules.h"

namespace {

constexpr int TAG_REMOVE_BELOW = -2;  // a tag voted down below this disappears
constexpr std::size_t MAX_TAGS_PER_SAVE = 16;

// The save's tags separated by single spaces; false when the storage failed.
bool tag_text(Service& service, int64_t save, std::string& out) {
    std::vector<std::string> tags;
    if (service.storage.tags_list(save, tags) != STORE_OK) return false;
    out.clear();
    for (const std::string& t : tags) {
        if (!out.empty()) out += ' ';
        out += t;
    }
    return true;
}

// The tag operations of "/Tag.api?Op=": their words arrive as raw code page 1251 bytes.
enum TagOp { TAG_ADD, TAG_REMOVE, TAG_UP, TAG_DOWN, TAG_UNKNOWN };

TagOp tag_op(std::string_view word) {
    if (word == "добавить"_cp1251) return TAG_ADD;
    if (word == "удалить"_cp1251) return TAG_REMOVE;
    if (word == "голос"_cp1251) return TAG_UP;
    if (word == "меньше"_cp1251) return TAG_DOWN;
    return TAG_UNKNOWN;
}

}  // namespace

// Part ID alone: the signer's vote, "+", "-" or empty. With Action "+" or "-": one vote
// per user and save, never on one's own save.
void handle_vote(Service& service, const Request& request, Response& response) {
    SaveRecord save;
    if (!find_visible_save(service, request, request.form.value("ID"), save, response)) return;
    if (!request.form.has("Action")) {
        int direction = 0;
        if (service.storage.vote_get(save.id, request.user.id, direction) != STORE_OK) {
            response.fail(500, msg::SERVER_ERROR);
            return;
        }
        if (direction) response.text(direction > 0 ? "+" : "-");
        return;
    }
    const std::string_view action = request.form.value("Action");
    if (action != "+" && action != "-") {
        response.text(msg::BAD_REQUEST);
        return;
    }
    if (save.owner == request.user.id) {
        response.text(msg::VOTE_OWN);
        return;
    }
    int added = service.storage.vote_add(save.id, request.user.id, action == "+" ? 1 : -1);
    if (added == STORE_OK) response.text("OK");
    else if (added == STORE_EXISTS) response.text(msg::VOTE_TWICE);
    else if (added == STORE_NOT_FOUND) response.text(msg::NO_SUCH_SAVE);
    else response.fail(500, msg::SERVER_ERROR);
}

// Part ID: the tags of a save the request may see.
void handle_tags(Service& service, const Request& request, Response& response) {
    SaveRecord save;
    if (!find_visible_save(service, request, request.form.value("ID"), save, response)) return;
    if (!tag_text(service, save.id, response.body)) response.fail(500, msg::SERVER_ERROR);
}

// "/Tag.api?Op=..." with parts ID and Tag: add (anyone signed), remove (owner or
// staff), vote up or down (once per user and tag). Answers "OK " and the new tag list.
void handle_tag(Service& service, const Request& request, Response& response) {
    const TagOp op = tag_op(request.target.query.value("Op"));
    if (op == TAG_UNKNOWN) {
        response.text(msg::UNKNOWN_OPERATION);
        return;
    }
    SaveRecord save;
    if (!find_visible_save(service, request, request.form.value("ID"), save, response)) return;
    const std::string tag(request.form.value("Tag"));
    if (!valid_tag(tag)) {
        response.text(msg::BAD_TAG);
        return;
    }
    const std::string folded = fold_case(tag);
    int result = STORE_OK;
    switch (op) {
        case TAG_ADD: {
            std::vector<std::string> tags;
            if (service.storage.tags_list(save.id, tags) != STORE_OK) {
                result = STORE_FAILED;
                break;
            }
            bool present = false;
            for (const std::string& t : tags) present = present || fold_case(t) == folded;
            if (present) break;
            if (tags.size() >= MAX_TAGS_PER_SAVE) {
                response.text(msg::TOO_MANY_TAGS);
                return;
            }
            result = service.storage.tag_add(save.id, tag, folded);
            if (result == STORE_EXISTS) result = STORE_OK;  // added at the same moment by someone else
            break;
        }
        case TAG_REMOVE:
            if (!may_change(request, save)) {
                response.text(msg::NOT_YOURS);
                return;
            }
            result = service.storage.tag_remove(save.id, folded);
            if (result == STORE_NOT_FOUND) result = STORE_OK;  // gone already
            break;
        default:
            result = service.storage.tag_vote(save.id, folded, request.user.id, op == TAG_UP ? 1 : -1,
                                              TAG_REMOVE_BELOW);
            if (result == STORE_NOT_FOUND) {
                response.text(msg::NO_SUCH_TAG);
                return;
            }
            if (result == STORE_EXISTS) {
                response.text(msg::TAG_VOTE_TWICE);
                return;
            }
            break;
    }
    std::string list;
    if (result != STORE_OK || !tag_text(service, save.id, list)) {
        response.fail(500, msg::SERVER_ERROR);
        return;
    }
    response.body = "OK ";
    response.body += list;
}
