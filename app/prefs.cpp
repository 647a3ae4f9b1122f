// Reading and writing the preferences file (see app/prefs.h). Layout: "TDef", the
// user name, the hash field (written empty), scale, display mode, administrator and
// moderator bytes, the proxy, the major and minor version and the update flag.
#include "app/prefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "online/online_state.h"
#include "app/settings.h"
#include "sim/world.h"
#include "store/credentials.h"
#include "store/prefs_file.h"
#include "store/safe_file.h"

int recorded_major = 0;
int recorded_minor = 0;
int update_flag = 0;

namespace {

// Larger files are not preferences files of any kind; they are left alone.
constexpr std::size_t PREFS_FILE_MAX = 1u << 20;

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
    // The whole file is made in memory and then replaces the old one in one step, so
    // that a crash never leaves a cut or empty file behind.
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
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
    const bool whole = std::fwrite(version, 1, 3, f) == 3;
    if (std::fclose(f) == 0 && whole) file_write(PREFS_PATH, data, size, PATH_DATA);
    std::free(data);
}

void read_prefs() {
    // A link, FIFO, device or folder of the name is treated as no file and left alone.
    std::vector<uint8_t> bytes;
    if (file_read(PREFS_PATH, bytes, PREFS_FILE_MAX, PATH_DATA) != FILE_OK) return;
    // A file cut before the end of its signature is what a crash during a write of an
    // older version leaves: nothing to read, but not a foreign file either. It stays
    // until the next write replaces it whole.
    if (bytes.size() < 4) return;
    std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!f) return;
    char signature[4];
    const bool whole = std::fread(signature, 1, 4, f) == 4;
    if (whole && std::memcmp(signature, "TDef", 4) == 0) {
        read_fields(f);
        std::fclose(f);
        return;
    }
    if (whole && std::memcmp(signature, "MoFo", 4) == 0) read_old_kind(f);
    std::fclose(f);
    file_remove(PREFS_PATH, PATH_DATA);  // so that the next write starts clean
}

void prefs_reset() {
    recorded_major = 0;
    recorded_minor = 0;
    update_flag = 0;
}
