// The login and the current online save: plain globals for the whole run. The login
// dialog sets the login (the preferences restore it at start-up); opening a save in the
// browser or uploading one sets the open save; the toolbar reads both, and clearing
// the world forgets the open save.
#pragma once

#include <cstdint>
#include <vector>

constexpr int LOGIN_USER_SIZE = 64;  // text buffers, NUL included
constexpr int LOGIN_HASH_SIZE = 64;
constexpr int SAVE_ID_SIZE = 16;
constexpr int SAVE_NAME_SIZE = 64;
constexpr int SAVE_TAGS_SIZE = 256;

// The login.
extern int logged_in;                     // a user is logged in (login_user is not empty)
extern int is_admin;                      // the service named the user an administrator
extern int is_moderator;                  // ... or a moderator
extern char login_user[LOGIN_USER_SIZE];  // CP1251 user name; empty when nobody is
extern char login_hash[LOGIN_HASH_SIZE];  // hex MD5 of the password, which signs requests

// The online save now open.
extern int save_open;                   // a save is open (or was saved) in this session
extern int save_own;                    // its author is the logged-in user
extern int save_public;                 // it is published
extern int save_vote;                   // the user's vote on it: 1 up, -1 down, 0 none
extern char save_id[SAVE_ID_SIZE];      // the service's id of it; empty when none
extern char save_name[SAVE_NAME_SIZE];  // its CP1251 name
extern char save_tags[SAVE_TAGS_SIZE];  // its tags as the service listed them
// The bytes of the save last opened or uploaded, which the toolbar's reload button reads
// back into the world; empty when none.
extern std::vector<uint8_t> last_save_data;

// No save open: the flags 0 and the texts empty (the reload bytes stay).
void forget_open_save();

// Everything back to the start values: nobody logged in, no save open (for tests).
void online_state_reset();
