// The login and the current online save (see online/online_state.h).
#include "online/online_state.h"

// Defines the login and the open save as plain globals with their start values. forget_open_save
// empties only the save's fields; online_state_reset clears the login, calls it, and then drops
// the reload bytes as well.
int logged_in = 0;
int is_admin = 0;
int is_moderator = 0;
char login_user[LOGIN_USER_SIZE] = "";
char login_hash[LOGIN_HASH_SIZE] = "";

int save_open = 0;
int save_own = 0;
int save_public = 0;
int save_vote = 0;
char save_id[SAVE_ID_SIZE] = "";
char save_name[SAVE_NAME_SIZE] = "";
char save_tags[SAVE_TAGS_SIZE] = "";
std::vector<uint8_t> last_save_data;

void forget_open_save() {
    save_open = 0;
    save_own = 0;
    save_public = 0;
    save_vote = 0;
    save_id[0] = 0;
    save_name[0] = 0;
    save_tags[0] = 0;
}

void online_state_reset() {
    logged_in = 0;
    is_admin = 0;
    is_moderator = 0;
    login_user[0] = 0;
    login_hash[0] = 0;
    forget_open_save();
    last_save_data.clear();
}
