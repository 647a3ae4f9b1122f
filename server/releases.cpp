// The published releases (see server/releases.h).
#include "server/releases.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "online/update_payload.h"
#include "online/update_signature.h"
#include "store/safe_file.h"

namespace {

constexpr std::string_view FILE_MAGIC = "Tevrin release file\n";
constexpr std::string_view SUFFIX = ".release";
// The head: magic, "255.255\n", the signature and its line end.
constexpr std::size_t HEAD_MAX = FILE_MAGIC.size() + 8 + 2 * RELEASE_SIGNATURE_SIZE + 1;

bool parse_number(std::string_view text, int& value) {
    // The limit of three digits keeps the sum at 999 or less, so it can't overflow, and the last
    // line then refuses 256 to 999. Leading zeros pass: "007" gives 7. `value` may be changed even
    // on failure.
    if (text.empty() || text.size() > 3) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= RELEASE_NUMBER_MAX;
}

// A signature as text: exactly 128 hex digits, given back in lowercase.
bool clean_signature(std::string_view text, std::string& clean) {
    uint8_t check[RELEASE_SIGNATURE_SIZE];
    if (text.size() != 2 * RELEASE_SIGNATURE_SIZE || !hex_decode(text, check, sizeof check)) return false;
    // Encoding the decoded bytes again makes the letters lowercase, so one signature has one
    // stored form: "AB" and "ab" both end as "ab".
    clean = hex_encode(check, sizeof check);
    return true;
}

// Reads the head of a release file's bytes: version and signature. Returns the offset
// of the payload, or 0 when the bytes are not a release.
std::size_t parse_head(std::string_view bytes, Release& release) {
    // substr stops at the end of a shorter file, so this comparison simply fails there. The
    // payload can't start at 0, because the magic does, which leaves 0 free to mean failure.
    if (bytes.substr(0, FILE_MAGIC.size()) != FILE_MAGIC) return 0;
    std::size_t at = FILE_MAGIC.size();
    const std::size_t version_end = bytes.find('\n', at);
    if (version_end == std::string_view::npos ||
        !parse_release_version(bytes.substr(at, version_end - at), release.major, release.minor))
        return 0;
    at = version_end + 1;
    // One byte more than the digits, to take in the line end. A file cut off here gives a shorter
    // piece, which the size test catches before back() is called.
    const std::string_view signature = bytes.substr(at, 2 * RELEASE_SIGNATURE_SIZE + 1);
    if (signature.size() != 2 * RELEASE_SIGNATURE_SIZE + 1 || signature.back() != '\n' ||
        !clean_signature(signature.substr(0, 2 * RELEASE_SIGNATURE_SIZE), release.signature))
        return 0;
    // For version "1.4" this is 20 + 4 + 129 = 153. It equals the file's size when no payload
    // follows.
    return at + signature.size();
}

// "ARCH-SET.release" into its two words; false for any other name.
bool parse_file_name(std::string_view name, std::string& architecture, std::string& instruction_set) {
    // At least one character must stand before the suffix; this test also keeps the subtraction
    // from wrapping below zero for short names such as "." and "..".
    if (name.size() <= SUFFIX.size() || name.substr(name.size() - SUFFIX.size()) != SUFFIX) return false;
    name.remove_suffix(SUFFIX.size());
    // The first dash divides the words: "x86_64-avx2.release" gives "x86_64" and "avx2".
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos) return false;
    architecture = name.substr(0, dash);
    instruction_set = name.substr(dash + 1);
    return release_word_valid(architecture) && release_word_valid(instruction_set);
}

std::string version_text(const Release& r) { return std::to_string(r.major) + "." + std::to_string(r.minor); }

// One file of the old folder into the storage; false only when the storage failed.
bool import_file(Storage& storage, const std::string& path, const std::string& architecture,
                 const std::string& instruction_set, std::vector<std::string>& report) {
    std::vector<uint8_t> bytes;
    Release release;
    // The limit is the longest head plus the largest payload. A file that can't be read is treated
    // like one with a bad head: reported and passed over, so that it doesn't hold up the others.
    const int read = file_read(path.c_str(), bytes, HEAD_MAX + UPDATE_HEADER_SIZE + UPDATE_MAX_PROGRAM, PATH_USER);
    const std::size_t start =
        read == FILE_OK ? parse_head(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), release)
                        : 0;
    if (start == 0) {
        report.push_back("'" + path + "' is no release file; left out");
        return true;
    }
    release.payload.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    Release stored;
    // Only the version is needed for the comparison, so the stored payload is not read.
    const int found = storage.release_get(architecture, instruction_set, false, stored);
    if (found == STORE_FAILED) return false;
    // Major decides first, then minor as a number, so 1.10 is newer than 1.9. An equal version
    // also stays as stored, which makes reading the same folder twice harmless. STORE_NOT_FOUND
    // goes on to the put.
    if (found == STORE_OK &&
        (stored.major > release.major || (stored.major == release.major && stored.minor >= release.minor))) {
        report.push_back("kept release " + version_text(stored) + " for " + architecture + "/" + instruction_set +
                         " of the database over " + version_text(release) + " of '" + path + "'");
        return true;
    }
    if (storage.release_put(architecture, instruction_set, release) != STORE_OK) return false;
    report.push_back("took release " + version_text(release) + " for " + architecture + "/" + instruction_set +
                     " from '" + path + "' into the database");
    return true;
}

}  // namespace

bool parse_release_version(std::string_view text, int& major, int& minor) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    int a = 0, b = 0;
    // Parsed into locals, so the caller's numbers stay untouched on failure. In "1.2.3" the second
    // part is "2.3", refused for its dot.
    if (!parse_number(text.substr(0, dot), a) || !parse_number(text.substr(dot + 1), b)) return false;
    major = a;
    minor = b;
    return true;
}

bool release_store(Storage& storage, std::string_view architecture, std::string_view instruction_set,
                   const Release& release, std::string& error) {
    if (!release_word_valid(architecture) || !release_word_valid(instruction_set)) {
        error = "an architecture or instruction set is 1 to 32 letters, digits or _";
        return false;
    }
    // A copy, because the signature is stored in its lowercase form while the caller's release is
    // const.
    Release clean = release;
    if (release.major < 0 || release.major > RELEASE_NUMBER_MAX || release.minor < 0 ||
        release.minor > RELEASE_NUMBER_MAX || !clean_signature(release.signature, clean.signature)) {
        error = "the version or the signature is not valid";
        return false;
    }
    if (storage.release_put(std::string(architecture), std::string(instruction_set), clean) != STORE_OK) {
        error = "cannot store the release in the database";
        return false;
    }
    return true;
}

int release_load(Storage& storage, std::string_view architecture, std::string_view instruction_set,
                 bool with_payload, Release& release) {
    // Cleared first, so that nothing of an earlier load remains in any outcome, refused words
    // included.
    release = Release{};
    if (!release_word_valid(architecture) || !release_word_valid(instruction_set)) return RELEASE_NONE;
    const int found = storage.release_get(std::string(architecture), std::string(instruction_set), with_payload, release);
    // Any result other than these two counts as a failure, so a broken database is not mistaken
    // for an architecture without a release.
    return found == STORE_OK ? RELEASE_FOUND : found == STORE_NOT_FOUND ? RELEASE_NONE : RELEASE_FAILED;
}

int release_newest_version(Storage& storage, int& major, int& minor) {
    const int found = storage.release_newest(major, minor);
    return found == STORE_OK ? RELEASE_FOUND : found == STORE_NOT_FOUND ? RELEASE_NONE : RELEASE_FAILED;
}

bool release_import_folder(Storage& storage, const std::string& data_folder, std::vector<std::string>& report) {
    const std::string folder = data_folder + "/" + RELEASES_FOLDER;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return true;  // nothing to take over
    // One failed file doesn't end the loop: the rest are still tried, and the flag only prevents
    // the rename.
    bool stored = true;
    while (const dirent* entry = readdir(dir)) {
        std::string architecture, instruction_set;
        if (!parse_file_name(entry->d_name, architecture, instruction_set)) continue;
        if (!import_file(storage, folder + "/" + entry->d_name, architecture, instruction_set, report)) {
            report.push_back(std::string("cannot store the release of '") + entry->d_name + "' in the database");
            stored = false;
        }
    }
    closedir(dir);
    // Files already stored stay in the folder too; the next run finds their versions in the
    // database and keeps those.
    if (!stored) return false;
    const std::string imported = data_folder + "/" + RELEASES_IMPORTED_FOLDER;
    // Files that were left out move along with the folder, so they aren't looked at again either.
    // A failed rename still returns true, because the releases themselves are stored.
    if (rename(folder.c_str(), imported.c_str()) != 0) {
        report.push_back("cannot rename '" + folder + "' to '" + imported + "': " + std::strerror(errno) +
                         "; it is read again at the next start");
        return true;
    }
    report.push_back("the releases of '" + folder + "' are in the database now; the files are kept in '" + imported +
                     "'");
    return true;
}
