// Uploading, fetching and deleting saves.
#include <vector>

#include "server/handlers.h"
#include "server/messages.h"
#include "server/text_rules.h"
#include "server/upload_check.h"

namespace {

std::vector<uint8_t> bytes_of(std::string_view v) { return std::vector<uint8_t>(v.begin(), v.end()); }

// A code without its own case reads as a damaged save, so every problem other than UPLOAD_OK gets
// an answer.
const char* upload_problem_text(int problem) {
    switch (problem) {
        case UPLOAD_TOO_LARGE:
            return msg::SAVE_TOO_LARGE;
        case UPLOAD_THUMB_DAMAGED:
            return msg::THUMB_DAMAGED;
        default:
            return msg::SAVE_DAMAGED;
    }
}

}  // namespace

// Parts Name, Data, Thumb, Publish ("Public" or "Private") and, to replace an own save,
// ID. Answers "OK <id>".
void handle_save(Service& service, const Request& request, Response& response) {
    const Fields& f = request.form;
    const std::string_view publish = f.value("Publish");
    // Name, Data and Thumb need only be present at this point; Publish is compared exactly, so
    // "public" is refused.
    if (!f.has("Name") || !f.has("Data") || !f.has("Thumb") || (publish != "Public" && publish != "Private")) {
        response.text(msg::BAD_REQUEST);
        return;
    }
    SaveContent content;
    content.name = clean_save_name(f.value("Name"));
    // Tested after cleaning, so a name that cleaning leaves empty is refused too.
    if (content.name.empty()) {
        response.text(msg::NO_NAME);
        return;
    }
    content.name_folded = fold_case(content.name);
    content.published = publish == "Public";
    content.data = bytes_of(f.value("Data"));
    content.thumb = bytes_of(f.value("Thumb"));
    // Runs before any storage call, so a rejected upload neither creates nor replaces anything.
    if (int problem = check_upload(content.data, content.thumb); problem != UPLOAD_OK) {
        response.text(upload_problem_text(problem));
        return;
    }

    const std::string_view id_text = f.value("ID");
    int64_t id = 0;
    int stored;
    // Without an ID a new save is created and save_create fills in id for the answer; with one, id
    // comes from the record found.
    if (id_text.empty()) {
        stored = service.storage.save_create(request.user.id, content, id);
    } else {
        SaveRecord save;
        // On failure the lookup has already written its refusal into response. Seeing a save is
        // not enough to replace it, hence the separate may_change test.
        if (!find_visible_save(service, request, id_text, save, response)) return;
        if (!may_change(request, save)) {
            response.text(msg::NOT_YOURS);
            return;
        }
        id = save.id;
        stored = service.storage.save_replace(id, content);
    }
    // Another request can delete the save between the lookup and the replace, so this is answered
    // as a missing save, not as a server error.
    if (stored == STORE_NOT_FOUND) {
        response.text(msg::NO_SUCH_SAVE);
    } else if (stored != STORE_OK) {
        response.fail(500, msg::SERVER_ERROR);
    } else {
        response.body = "OK ";
        response.body += save_id_text(id);
    }
}

// "/Get.api?Op=save|thumb&ID=": the stored bytes; 404 for anything it cannot give.
void handle_get(Service& service, const Request& request, Response& response) {
    const std::string_view op = request.target.query.value("Op");
    // An unknown Op gives -1, which skips the cache and the lookup and ends as 404, because
    // refused then keeps its initial status.
    const int which = op == "save" ? SAVE_BYTES_DATA : op == "thumb" ? SAVE_BYTES_THUMB : -1;
    // The bytes of a published save are the same for everyone: those are kept.
    CacheSlot slot;
    // A hit is answered before any visibility check, which holds only because line-end keep_answer
    // stores published saves alone. The key names the kind of bytes, so a thumb is never returned
    // for a save with the same ID.
    if (which >= 0) {
        std::string key = which == SAVE_BYTES_DATA ? "get save " : "get thumb ";
        key += request.target.query.value("ID");
        if (answer_from_cache(service, std::move(key), response, slot)) return;
    }
    SaveRecord save;
    // The lookup writes into a separate response so that its own refusal text does not reach the
    // client: 500 stays 500, and every other refusal becomes the same 404.
    Response refused;
    if (which < 0 || !find_visible_save(service, request, request.target.query.value("ID"), save, refused)) {
        response.fail(refused.status == 500 ? 500 : 404, refused.status == 500 ? msg::SERVER_ERROR : msg::NOT_FOUND);
        return;
    }
    std::vector<uint8_t> bytes;
    int found = service.storage.save_bytes(save.id, which, bytes);
    if (found != STORE_OK) {
        response.fail(found == STORE_NOT_FOUND ? 404 : 500, found == STORE_NOT_FOUND ? msg::NOT_FOUND : msg::SERVER_ERROR);
        return;
    }
    response.body.assign(bytes.begin(), bytes.end());
    response.content_type = "application/octet-stream";
    // The key does not name the user, so keeping an unpublished save here would hand it to whoever
    // asks next with that ID.
    if (save.published) keep_answer(service, slot, response);
}

// Part ID; the owner, an administrator or a moderator.
void handle_delete(Service& service, const Request& request, Response& response) {
    SaveRecord save;
    if (!find_visible_save(service, request, request.form.value("ID"), save, response)) return;
    if (!may_change(request, save)) {
        response.text(msg::NOT_YOURS);
        return;
    }
    int removed = service.storage.save_delete(save.id);
    // A save that went away after the lookup is reported as missing; only a storage failure
    // becomes a 500.
    if (removed == STORE_FAILED) response.fail(500, msg::SERVER_ERROR);
    else if (removed == STORE_NOT_FOUND) response.text(msg::NO_SUCH_SAVE);
    else response.text("OK");
}
