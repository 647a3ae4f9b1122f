// Reading and writing the preferences file (see app/prefs.h). Layout: "TDef", the
// user name, the hash field (written empty), scale, display mode, administrator and
// moderator bytes, the proxy, the major and minor version and the update flag.
#include "app/prefs.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "app/online_state.h"
#include "app/settings.h"
#include "sim/world.h"
#include "store/credentials.h"
#include "store/prefs_file.h"

int recorded_major = 0;
int recorded_minor = 0;
int update_flag = 0;

namespace {

// The longest texts read back: what the buffers hold besides their terminator (63).
constexpr int USER_LIMIT = LOGIN_USER_SIZE - 1;
constexpr int HASH_LIMIT = LOGIN_HASH_SIZE - 1;

// Keeps the hash where it belongs: with the user in the protected storage.
void keep_credentials() {
    if (login_user[0] == 0) {
        credential_forget_all();
        return;
    }
    if (login_hash[0] != 0) credential_store(login_user, login_hash);
}

// Reads one byte; false at the end of the file.
bool read_byte(std::FILE* f, int& value) {
    const int c = std::fgetc(f);
    if (c == EOF) return false;
    value = c;
    return true;
}

// A file of the old kind: only its last three bytes, the version and the update flag,
// are taken.
void read_old_kind(std::FILE* f) {
    unsigned char tail[3];
    if (std::fseek(f, -3, SEEK_END) == 0 && std::fread(tail, 1, 3, f) == 3) {
        recorded_major = tail[0];
        recorded_minor = tail[1];
        update_flag = tail[2];
    }
}

// The fields after the signature, up to the first one that fails.
void read_fields(std::FILE* f) {
    char hash_field[HASH_LIMIT + 1];
    const bool names_read =
        read_pstring(f, login_user, USER_LIMIT) && read_pstring(f, hash_field, HASH_LIMIT);
    if (!names_read) return;
    if (hash_field[0] != 0) {
        std::memcpy(login_hash, hash_field, sizeof hash_field);  // the older plain form
    } else if (login_user[0] != 0) {
        credential_fetch(login_user, login_hash, LOGIN_HASH_SIZE);
    }
    logged_in = login_user[0] != 0;

    int scale, mode, admin, moderator;
    if (!read_byte(f, scale)) return;
    screen_scale = scale == 2 ? 2 : 1;
    if (!read_byte(f, mode)) return;
    display_mode = mode % DISPLAY_MODE_COUNT;
    if (!read_byte(f, admin)) return;
    is_admin = admin;
    if (!read_byte(f, moderator)) return;
    is_moderator = moderator;
    if (!read_pstring(f, proxy_setting, PROXY_SETTING_MAX)) return;
    unsigned char version[3];
    if (std::fread(version, 1, 3, f) != 3) return;
    recorded_major = version[0];
    recorded_minor = version[1];
    update_flag = version[2];
}

}  // namespace

void write_prefs(int flag) {
    keep_credentials();
    std::FILE* f = std::fopen(PREFS_PATH, "wb");
    if (!f) return;
    std::fwrite("TDef", 1, 4, f);
    write_pstring(f, login_user);
    write_pstring(f, "");  // the hash field: the hash is in the protected storage
    const unsigned char settings[4] = {
        static_cast<unsigned char>(screen_scale), static_cast<unsigned char>(display_mode),
        static_cast<unsigned char>(is_admin), static_cast<unsigned char>(is_moderator)};
    std::fwrite(settings, 1, 4, f);
    write_pstring(f, proxy_setting);
    const unsigned char version[3] = {static_cast<unsigned char>(VERSION_MAJOR),
                                      static_cast<unsigned char>(VERSION_MINOR), static_cast<unsigned char>(flag)};
    std::fwrite(version, 1, 3, f);
    std::fclose(f);
}

void read_prefs() {
    std::FILE* f = std::fopen(PREFS_PATH, "rb");
    if (!f) return;
    struct stat info;
    if (fstat(fileno(f), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(f);  // not a file (a directory, say): treated as missing, left alone
        return;
    }
    char signature[4];
    const bool whole = std::fread(signature, 1, 4, f) == 4;
    if (whole && std::memcmp(signature, "TDef", 4) == 0) {
        read_fields(f);
        std::fclose(f);
        return;
    }
    if (whole && std::memcmp(signature, "MoFo", 4) == 0) read_old_kind(f);
    std::fclose(f);
    std::remove(PREFS_PATH);  // so that the next write starts clean
}

void prefs_reset() {
    recorded_major = 0;
    recorded_minor = 0;
    update_flag = 0;
}
