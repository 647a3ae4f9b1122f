// Reading and writing files without following links, without waiting on special files
// and without leaving half-written files in place (see store/safe_file.h).
#include "store/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

ssize_t (*file_write_call)(int fd, const void* data, std::size_t size) = ::write;

namespace {

constexpr int TEMP_NAME_TRIES = 100;
constexpr std::size_t TEMP_NAME_KEEP = 200;  // of the file's name, so the temp name fits NAME_MAX
constexpr std::size_t READ_CHUNK = 65536;

// The opened folder of a path and the path's last part, the file's own name.
struct Folder {
    int fd = -1;
    std::string name;

    Folder() = default;
    Folder(Folder&& other) noexcept : fd(other.fd), name(std::move(other.name)) { other.fd = -1; }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        if (fd >= 0) close(fd);
    }
};

// The result for a failed open or stat of a path's part.
int open_error() {
    if (errno == ENOENT) return FILE_ABSENT;
    if (errno == ELOOP || errno == ENOTDIR) return FILE_NOT_REGULAR;
    return FILE_FAILED;
}

// A folder below `at`, never through a link and never waiting on a FIFO.
int open_folder_at(int at, const char* name, int& fd) {
    fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0 ? FILE_OK : open_error();
}

// A data-folder path: relative, without "..", every folder a real one.
int open_data_parent(const char* path, Folder& out) {
    if (!path[0] || path[0] == '/') {
        errno = EINVAL;
        return FILE_FAILED;
    }
    int fd = -1;
    int result = open_folder_at(AT_FDCWD, ".", fd);
    if (result != FILE_OK) return result;
    const char* part = path;
    for (;;) {
        const char* slash = std::strchr(part, '/');
        std::string piece = slash ? std::string(part, slash) : std::string(part);
        if (piece == "..") {
            close(fd);
            errno = EINVAL;
            return FILE_FAILED;
        }
        if (!slash) {
            out.fd = fd;
            out.name = piece;
            return FILE_OK;
        }
        if (!piece.empty() && piece != ".") {
            int next = -1;
            result = open_folder_at(fd, piece.c_str(), next);
            close(fd);
            if (result != FILE_OK) return result;
            fd = next;
        }
        part = slash + 1;
    }
}

// A user path: its folder as the system resolves it.
int open_user_parent(const char* path, Folder& out) {
    if (!path[0]) {
        errno = ENOENT;
        return FILE_ABSENT;
    }
    const char* slash = std::strrchr(path, '/');
    std::string folder = !slash ? "." : slash == path ? "/" : std::string(path, slash);
    out.fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (out.fd < 0) return open_error();
    out.name = slash ? slash + 1 : path;
    return FILE_OK;
}

// Opens the folder holding the file and names the file within it. A path that ends
// in a folder ("x/", ".", "..") names no file.
int open_parent(const char* path, PathKind kind, Folder& out) {
    int result = kind == PATH_DATA ? open_data_parent(path, out) : open_user_parent(path, out);
    if (result != FILE_OK) return result;
    if (out.name.empty() || out.name == "." || out.name == "..") {
        errno = EISDIR;
        return FILE_NOT_REGULAR;
    }
    return FILE_OK;
}

// What stands at the name in the folder, without following it.
int probe_at(const Folder& f, struct stat& info) {
    if (fstatat(f.fd, f.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return open_error();
    return S_ISREG(info.st_mode) ? FILE_OK : FILE_NOT_REGULAR;
}

bool write_all(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = file_write_call(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A new temporary file beside the target, written, flushed and closed. The mode of the
// file it replaces is kept.
int write_temp(const Folder& f, const void* data, std::size_t size, std::string& temp) {
    struct stat old;
    const bool replaces = probe_at(f, old) == FILE_OK;
    std::string base = ".";
    base.append(f.name, 0, TEMP_NAME_KEEP);
    base += '.';
    base += std::to_string(getpid());
    base += '-';
    static unsigned serial = 0;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < TEMP_NAME_TRIES; ++tries) {
        temp = base + std::to_string(serial++) + ".tmp";
        fd = openat(f.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        temp.clear();
        return FILE_FAILED;
    }
    bool ok = write_all(fd, data, size);
    if (ok && replaces) ok = fchmod(fd, old.st_mode & 07777) == 0;
    if (ok) ok = fsync(fd) == 0;
    const int saved = errno;
    const bool closed = close(fd) == 0;
    if (!ok) errno = saved;
    ok = ok && closed;
    if (ok) return FILE_OK;
    const int reason = errno;
    unlinkat(f.fd, temp.c_str(), 0);
    temp.clear();
    errno = reason;
    return FILE_FAILED;
}

// Renames the temporary file to the target's name; a non-regular file that has
// appeared meanwhile is left alone.
int commit_temp(const Folder& f, const std::string& temp, WriteMode mode) {
    int result = FILE_OK;
    if (mode == WRITE_NO_REPLACE) {
        if (renameat2(f.fd, temp.c_str(), f.fd, f.name.c_str(), RENAME_NOREPLACE) != 0) {
            // Filesystems without the no-replace rename still refuse to link over a name.
            if (errno == EINVAL || errno == ENOSYS) {
                if (linkat(f.fd, temp.c_str(), f.fd, f.name.c_str(), 0) != 0) result = FILE_FAILED;
            } else {
                result = FILE_FAILED;
            }
            if (result != FILE_OK && errno == EEXIST) result = FILE_EXISTS;
        }
    } else {
        struct stat info;
        result = probe_at(f, info);
        if (result == FILE_OK || result == FILE_ABSENT)
            result = renameat(f.fd, temp.c_str(), f.fd, f.name.c_str()) == 0 ? FILE_OK : FILE_FAILED;
    }
    const int reason = errno;
    unlinkat(f.fd, temp.c_str(), 0);  // gone after a rename; after a link, the spare name
    if (result == FILE_OK) fsync(f.fd);
    errno = reason;
    return result;
}

}  // namespace

const char* file_result_text(int result) {
    switch (result) {
        case FILE_OK:
            return "written";
        case FILE_ABSENT:
            return "no such file";
        case FILE_NOT_REGULAR:
            return "not a regular file";
        case FILE_TOO_LARGE:
            return "too large";
        case FILE_EXISTS:
            return "exists already";
        case FILE_NO_MEMORY:
            return "out of memory";
        default:
            return "cannot be read or written";
    }
}

namespace {

// Reads to the end of the stream into `out` (a string or a byte vector), at most `limit`.
template <typename Buffer>
int read_stream_into(int fd, Buffer& out, std::size_t limit) {
    out.clear();
    int result = FILE_OK;
    try {
        char chunk[READ_CHUNK];
        for (;;) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) result = FILE_FAILED;
            if (n <= 0) break;
            if (static_cast<std::size_t>(n) > limit - out.size()) {
                result = FILE_TOO_LARGE;
                break;
            }
            out.insert(out.end(), chunk, chunk + n);
        }
    } catch (const std::bad_alloc&) {
        result = FILE_NO_MEMORY;
    }
    if (result != FILE_OK) {
        out.clear();
        out.shrink_to_fit();
    }
    return result;
}

template <typename Buffer>
int input_read_into(const char* path, Buffer& out, std::size_t limit) {
    out.clear();
    const int fd = open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FILE_ABSENT : FILE_FAILED;
    struct stat info;
    const bool too_large =
        fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > limit;
    const int result = too_large ? FILE_TOO_LARGE : read_stream_into(fd, out, limit);
    const int reason = errno;
    close(fd);
    errno = reason;
    return result;
}

}  // namespace

int file_read(const char* path, std::vector<uint8_t>& bytes, std::size_t limit, PathKind kind) {
    bytes.clear();
    Folder f;
    int result = open_parent(path, kind, f);
    if (result != FILE_OK) return result;
    struct stat info;
    if ((result = probe_at(f, info)) != FILE_OK) return result;
    if (static_cast<uint64_t>(info.st_size) > limit) return FILE_TOO_LARGE;
    const int fd = openat(f.fd, f.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return open_error();
    // The name may have been swapped between the look and the open.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return FILE_NOT_REGULAR;
    }
    result = read_stream_into(fd, bytes, limit);
    close(fd);
    return result;
}

int stream_read(int fd, std::string& text, std::size_t limit) { return read_stream_into(fd, text, limit); }

int input_read(const char* path, std::string& text, std::size_t limit) { return input_read_into(path, text, limit); }

int input_read(const char* path, std::vector<uint8_t>& bytes, std::size_t limit) {
    return input_read_into(path, bytes, limit);
}

int file_probe(const char* path, PathKind kind) {
    Folder f;
    const int result = open_parent(path, kind, f);
    if (result != FILE_OK) return result;
    struct stat info;
    return probe_at(f, info);
}

int file_write(const char* path, const void* data, std::size_t size, PathKind kind, WriteMode mode) {
    Folder f;
    int result = open_parent(path, kind, f);
    if (result != FILE_OK) return result;
    struct stat info;
    result = probe_at(f, info);
    if (result == FILE_OK && mode == WRITE_NO_REPLACE) return FILE_EXISTS;
    if (result == FILE_NOT_REGULAR) return mode == WRITE_NO_REPLACE ? FILE_EXISTS : FILE_NOT_REGULAR;
    if (result != FILE_OK && result != FILE_ABSENT) return result;
    std::string temp;
    if ((result = write_temp(f, data, size, temp)) != FILE_OK) return result;
    return commit_temp(f, temp, mode);
}

int file_write(const char* path, const std::vector<uint8_t>& bytes, PathKind kind, WriteMode mode) {
    // An empty vector may have no data pointer at all.
    static const uint8_t nothing = 0;
    return file_write(path, bytes.empty() ? &nothing : bytes.data(), bytes.size(), kind, mode);
}

int file_remove(const char* path, PathKind kind) {
    Folder f;
    int result = open_parent(path, kind, f);
    if (result != FILE_OK) return result;
    struct stat info;
    if ((result = probe_at(f, info)) != FILE_OK) return result;
    return unlinkat(f.fd, f.name.c_str(), 0) == 0 ? FILE_OK : FILE_FAILED;
}

int folder_make(const char* path, PathKind kind) {
    Folder f;
    const int result = open_parent(path, kind, f);
    if (result != FILE_OK) return result;
    if (mkdirat(f.fd, f.name.c_str(), 0777) == 0) return FILE_OK;
    if (errno != EEXIST) return FILE_FAILED;
    struct stat info;
    if (fstatat(f.fd, f.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return open_error();
    return S_ISDIR(info.st_mode) ? FILE_OK : FILE_NOT_REGULAR;
}

namespace {

// One file of a set on its way: its folder, its temporary file and, once the old file
// has been replaced, the spare name that keeps the old one for putting back.
struct Staged {
    Folder folder;
    std::string temp;
    std::string spare;
    bool placed = false;
};

// Puts back what the first `count` staged files replaced and removes every temp.
void undo_staged(std::vector<Staged>& staged, std::size_t count) {
    for (std::size_t i = count; i-- > 0;) {
        Staged& s = staged[i];
        if (!s.placed) continue;
        if (!s.spare.empty())
            renameat(s.folder.fd, s.spare.c_str(), s.folder.fd, s.folder.name.c_str());
        else
            unlinkat(s.folder.fd, s.folder.name.c_str(), 0);
    }
    for (Staged& s : staged)
        if (!s.temp.empty()) unlinkat(s.folder.fd, s.temp.c_str(), 0);
}

}  // namespace

int files_write_all(const std::vector<FileOutput>& outputs, PathKind kind, std::string& failed) {
    std::vector<Staged> staged;
    staged.reserve(outputs.size());
    int result = FILE_OK;
    for (const FileOutput& out : outputs) {
        staged.emplace_back();
        Staged& s = staged.back();
        failed = out.path;
        result = open_parent(out.path.c_str(), kind, s.folder);
        struct stat info;
        if (result == FILE_OK) result = probe_at(s.folder, info);
        if (result == FILE_ABSENT) result = FILE_OK;
        static const uint8_t nothing = 0;
        const void* data = out.bytes.empty() ? &nothing : out.bytes.data();
        if (result == FILE_OK) result = write_temp(s.folder, data, out.bytes.size(), s.temp);
        if (result != FILE_OK) {
            const int reason = errno;
            undo_staged(staged, 0);
            errno = reason;
            return result;
        }
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
        Staged& s = staged[i];
        failed = outputs[i].path;
        struct stat info;
        result = probe_at(s.folder, info);
        if (result == FILE_OK) {
            // A second name for the old file, so that it can be put back.
            std::string spare = s.temp + ".old";
            if (linkat(s.folder.fd, s.folder.name.c_str(), s.folder.fd, spare.c_str(), 0) == 0) s.spare = spare;
        }
        if (result == FILE_OK || result == FILE_ABSENT)
            result = renameat(s.folder.fd, s.temp.c_str(), s.folder.fd, s.folder.name.c_str()) == 0 ? FILE_OK
                                                                                                   : FILE_FAILED;
        if (result != FILE_OK) {
            const int reason = errno;
            if (!s.spare.empty()) unlinkat(s.folder.fd, s.spare.c_str(), 0);
            s.spare.clear();
            undo_staged(staged, i);
            errno = reason;
            return result;
        }
        s.placed = true;
        s.temp.clear();
    }
    for (Staged& s : staged) {
        if (!s.spare.empty()) unlinkat(s.folder.fd, s.spare.c_str(), 0);
        fsync(s.folder.fd);
    }
    failed.clear();
    return FILE_OK;
}

bool files_same(const char* a, const char* b, PathKind kind) {
    Folder fa, fb;
    if (open_parent(a, kind, fa) != FILE_OK || open_parent(b, kind, fb) != FILE_OK) return std::strcmp(a, b) == 0;
    struct stat da, db;
    if (fstat(fa.fd, &da) != 0 || fstat(fb.fd, &db) != 0) return std::strcmp(a, b) == 0;
    if (da.st_dev == db.st_dev && da.st_ino == db.st_ino && fa.name == fb.name) return true;
    struct stat ia, ib;
    return fstatat(fa.fd, fa.name.c_str(), &ia, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstatat(fb.fd, fb.name.c_str(), &ib, AT_SYMLINK_NOFOLLOW) == 0 && ia.st_dev == ib.st_dev &&
           ia.st_ino == ib.st_ino;
}
