// The request handlers (one row each in ROUTES, routes.cpp) and what they share:
// finding the save a request names and deciding who may see or change it.
#pragma once

#include <string>
#include <string_view>

#include "server/service.h"

void handle_login(Service&, const Request&, Response&);
void handle_register(Service&, const Request&, Response&);
void handle_search(Service&, const Request&, Response&);
void handle_get(Service&, const Request&, Response&);
void handle_save(Service&, const Request&, Response&);
void handle_delete(Service&, const Request&, Response&);
void handle_vote(Service&, const Request&, Response&);
void handle_tags(Service&, const Request&, Response&);
void handle_tag(Service&, const Request&, Response&);
void handle_update(Service&, const Request&, Response&);
void handle_gallery(Service&, const Request&, Response&);
void handle_gallery_save(Service&, const Request&, Response&);
void handle_gallery_thumb(Service&, const Request&, Response&);

// An answer that may be kept: its key and the generation it is computed at.
struct CacheSlot {
    std::string key;
    int64_t generation = 0;
    bool usable = false;  // the generation could be read
};

// Answers from the kept answers when there is one for `key` that is current for this
// request; else false, with `slot` ready for keep_answer.
bool answer_from_cache(Service& service, std::string key, Response& response, CacheSlot& slot);
// Keeps a successful answer computed after answer_from_cache, when nothing changed in
// the database while it was computed.
void keep_answer(Service& service, const CacheSlot& slot, const Response& response);

// The text that refuses a request whose signature check gave `auth` (not AUTH_OK).
const char* auth_refusal(int auth);

// An administrator or moderator signed the request.
bool signed_by_staff(const Request& request);

// The save is published, or the signer owns it or is staff.
bool may_see(const Request& request, const SaveRecord& save);

// The signer owns the save or is staff.
bool may_change(const Request& request, const SaveRecord& save);

// Finds the save whose ID is `id_text` and that the request may see. On failure the
// answer is set (an unknown, invisible or malformed ID: "no such save"; storage
// failure: 500) and false is returned.
bool find_visible_save(Service& service, const Request& request, std::string_view id_text, SaveRecord& save,
                       Response& response);
