// The published releases in the data folder (see server/releases.h).
#include "server/releases.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "online/update_payload.h"
#include "online/update_signature.h"
#include "store/safe_file.h"

namespace {

constexpr std::string_view FILE_MAGIC = "Tevrin release file\n";
constexpr std::string_view SUFFIX = ".release";
// The head: magic, "255.255\n", the signature and its line end.
constexpr std::size_t HEAD_MAX = FILE_MAGIC.size() + 8 + 2 * RELEASE_SIGNATURE_SIZE + 1;

std::string folder_of(const std::string& data_folder) { return data_folder + "/" + RELEASES_FOLDER; }

std::string file_name(std::string_view architecture, std::string_view instruction_set) {
    return std::string(architecture) + "-" + std::string(instruction_set) + std::string(SUFFIX);
}

bool parse_number(std::string_view text, int& value) {
    if (text.empty() || text.size() > 3) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= RELEASE_NUMBER_MAX;
}

// Reads the head of a release file's bytes: version and signature. Returns the offset
// of the payload, or 0 when the bytes are not a release.
std::size_t parse_head(std::string_view bytes, Release& release) {
    if (bytes.substr(0, FILE_MAGIC.size()) != FILE_MAGIC) return 0;
    std::size_t at = FILE_MAGIC.size();
    const std::size_t version_end = bytes.find('\n', at);
    if (version_end == std::string_view::npos ||
        !parse_release_version(bytes.substr(at, version_end - at), release.major, release.minor))
        return 0;
    at = version_end + 1;
    const std::string_view signature = bytes.substr(at, 2 * RELEASE_SIGNATURE_SIZE + 1);
    uint8_t check[RELEASE_SIGNATURE_SIZE];
    if (signature.size() != 2 * RELEASE_SIGNATURE_SIZE + 1 || signature.back() != '\n' ||
        !hex_decode(signature.substr(0, 2 * RELEASE_SIGNATURE_SIZE), check, sizeof check))
        return 0;
    release.signature = hex_encode(check, sizeof check);
    return at + signature.size();
}

// The first bytes of a regular file (not following a link): RELEASE_FOUND,
// RELEASE_NONE when there is no such file, RELEASE_DAMAGED when it cannot be read.
int read_head(const std::string& path, std::string& head) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? RELEASE_NONE : RELEASE_DAMAGED;
    struct stat info;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    head.assign(HEAD_MAX, '\0');
    const ssize_t n = regular ? read(fd, head.data(), head.size()) : -1;
    close(fd);
    if (n < 0) return RELEASE_DAMAGED;
    head.resize(static_cast<std::size_t>(n));
    return RELEASE_FOUND;
}

}  // namespace

bool parse_release_version(std::string_view text, int& major, int& minor) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    int a = 0, b = 0;
    if (!parse_number(text.substr(0, dot), a) || !parse_number(text.substr(dot + 1), b)) return false;
    major = a;
    minor = b;
    return true;
}

bool release_store(const std::string& data_folder, std::string_view architecture, std::string_view instruction_set,
                   const Release& release, std::string& error) {
    if (!release_word_valid(architecture) || !release_word_valid(instruction_set)) {
        error = "an architecture or instruction set is 1 to 32 letters, digits or _";
        return false;
    }
    const std::string folder = folder_of(data_folder);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        error = "cannot create '" + folder + "': " + std::strerror(errno);
        return false;
    }
    std::string bytes(FILE_MAGIC);
    bytes += std::to_string(release.major) + "." + std::to_string(release.minor) + "\n";
    bytes += release.signature + "\n";
    Release check;
    if (parse_head(bytes, check) != bytes.size()) {
        error = "the version or the signature is not valid";
        return false;
    }
    bytes.append(release.payload.begin(), release.payload.end());
    const std::string path = folder + "/" + file_name(architecture, instruction_set);
    const int written = file_write(path.c_str(), bytes.data(), bytes.size(), PATH_USER);
    if (written != FILE_OK) {
        error = "cannot write '" + path + "': " + file_result_text(written);
        return false;
    }
    return true;
}

int release_load(const std::string& data_folder, std::string_view architecture, std::string_view instruction_set,
                 bool with_payload, Release& release) {
    if (!release_word_valid(architecture) || !release_word_valid(instruction_set)) return RELEASE_NONE;
    const std::string path = folder_of(data_folder) + "/" + file_name(architecture, instruction_set);
    release = Release{};
    if (!with_payload) {
        std::string head;
        const int read = read_head(path, head);
        if (read != RELEASE_FOUND) return read;
        return parse_head(head, release) ? RELEASE_FOUND : RELEASE_DAMAGED;
    }
    std::vector<uint8_t> bytes;
    const int read = file_read(path.c_str(), bytes, HEAD_MAX + UPDATE_HEADER_SIZE + UPDATE_MAX_PROGRAM, PATH_USER);
    if (read == FILE_ABSENT) return RELEASE_NONE;
    if (read != FILE_OK) return RELEASE_DAMAGED;
    const std::size_t start =
        parse_head(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), release);
    if (start == 0) return RELEASE_DAMAGED;
    release.payload.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    return RELEASE_FOUND;
}

bool release_newest(const std::string& data_folder, int& major, int& minor) {
    const std::string folder = folder_of(data_folder);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool any = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= SUFFIX.size() || name.substr(name.size() - SUFFIX.size()) != SUFFIX) continue;
        std::string head;
        Release release;
        if (read_head(folder + "/" + std::string(name), head) != RELEASE_FOUND || !parse_head(head, release)) continue;
        if (!any || release.major > major || (release.major == major && release.minor > minor)) {
            major = release.major;
            minor = release.minor;
            any = true;
        }
    }
    closedir(dir);
    return any;
}
