/*
 * Holds the decisions the handlers share, so that they refuse alike. A handler for one save goes
 * through a lookup that ends in may_see; one with a costly answer calls answer_from_cache first
 * and keep_answer last, passing the same slot.
 */
#include "server/handlers.h"
#include "server/messages.h"
#include "server/text_rules.h"

void Response::text(const char* t) { body.assign(t); }

void Response::fail(int code, const char* t) {
    status = code;
    body.assign(t);
}

const char* auth_refusal(int auth) {
    switch (auth) {
        case AUTH_NONE:
            return msg::SIGN_IN_FIRST;
        case AUTH_THROTTLED:
            return msg::LOGIN_THROTTLED;
        case AUTH_FAILED:
            return msg::SERVER_ERROR;
        default:
            return msg::LOGIN_WRONG;
    }
}

// Depends on the role numbers rising with power. request.user is filled only on AUTH_OK, so auth
// is tested first.
bool signed_by_staff(const Request& r) { return r.auth == AUTH_OK && r.user.role >= ROLE_MODERATOR; }

bool may_change(const Request& r, const SaveRecord& save) {
    return r.auth == AUTH_OK && (save.owner == r.user.id || r.user.role >= ROLE_MODERATOR);
}

bool may_see(const Request& r, const SaveRecord& save) { return save.published || may_change(r, save); }

bool find_visible_save(Service& service, const Request& request, std::string_view id_text, SaveRecord& save,
                       Response& response) {
    int64_t id;
    if (!parse_save_id(id_text, id)) {
        response.text(msg::NO_SUCH_SAVE);
        return false;
    }
    int found = service.storage.save_find(id, save);
    if (found == STORE_FAILED) {
        response.fail(500, msg::SERVER_ERROR);
        return false;
    }
    // A hidden save gets the same text as a missing one, so the answer does not reveal that it
    // exists.
    if (found != STORE_OK || !may_see(request, save)) {
        response.text(msg::NO_SUCH_SAVE);
        return false;
    }
    return true;
}

bool answer_from_cache(Service& service, std::string key, Response& response, CacheSlot& slot) {
    slot.key = std::move(key);
    // Read before the answer is computed, for keep_answer to compare with.
    slot.usable = service.storage.generation(slot.generation) == STORE_OK;
    return slot.usable && service.answers.find(slot.key, slot.generation, response);
}

void keep_answer(Service& service, const CacheSlot& slot, const Response& response) {
    if (!slot.usable || response.status != 200) return;
    int64_t now = 0;
    // With 41 in the slot and 42 now, the answer may mix old and new data and is dropped.
    if (service.storage.generation(now) == STORE_OK && now == slot.generation)
        service.answers.keep(slot.key, slot.generation, response);
}
