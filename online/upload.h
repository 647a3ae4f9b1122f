// The write side of the online service, each one blocking signed multipart request
// signed with the login: the save dialog and the upload of the world, votes on a save,
// deletion, and the tag operations with the tag dialog. All work on the open-save
// globals (online/online_state.h).
#pragma once

#include <cstdint>

// save_ui results.
constexpr int SAVE_UI_CANCELLED = 0;
constexpr int SAVE_UI_SAME_ID = 1;  // save again under the open save's ID
constexpr int SAVE_UI_NEW = 2;      // save as a new save (no ID sent)

// The save dialog: name, thumbnail and the publish checkbox. On confirming it marks
// the save open and own, sets save_name and save_public, and for a new save empties
// save_id and save_tags.
int save_ui(uint32_t* buf);

// Sends the world (name, data, thumbnail, publish flag, and the ID when known). The
// built bytes become last_save_data whatever the answer; on success save_id holds the
// service's ID and its cached thumbnail is dropped. Returns 1 on success.
int upload_save(uint32_t* buf);

// Votes "+" or "-" on save `id`. Returns 1 on success, 0 after showing the failure.
int vote_save(uint32_t* buf, const char* id, const char* direction);

// Deletes save `id`; failures are shown.
void delete_save(uint32_t* buf, const char* id);

// Tag operation words, sent in the URL as their code page 1251 bytes.
extern const char* const TAG_ADD;
extern const char* const TAG_REMOVE;
extern const char* const TAG_VOTE_UP;
extern const char* const TAG_VOTE_DOWN;

// Runs "/Tag.api?Op=operation" for `tag` on the open save; an answer "OK list" replaces
// save_tags (cut at 255 bytes). Returns 0 on success, 1 after showing the failure.
int tag_op(uint32_t* buf, const char* operation, const char* tag);

// The tag dialog of the open save: its tags with remove and vote marks, and a box to
// add one.
void tags_ui(uint32_t* buf);
