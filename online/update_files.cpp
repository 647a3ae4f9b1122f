// Replacing the program file (see online/update_files.h).
#include "online/update_files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

extern char** environ;

namespace {

constexpr int TIDY_TRIES = 60;
constexpr int TIDY_WAIT_MS = 500;
constexpr std::size_t PATH_BUFFER_START = 64;
constexpr std::size_t PATH_BUFFER_MAX = 1 << 20;

void sleep_ms(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

bool ends_with_exe(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view tail = path.substr(path.size() - 4);
    const char* exe = ".exe";
    for (int i = 0; i < 4; ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != exe[i]) return false;
    }
    return true;
}

// Writes all bytes; false on any failure.
bool write_all(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The new program under a fresh temporary name beside `program`, flushed and closed.
// Returns its name, or an empty text (nothing left behind) on failure.
std::string write_temporary(const std::string& program, mode_t mode, const uint8_t* data, std::size_t size) {
    std::string name = program + ".new-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) return "";
    bool ok = fchmod(fd, mode) == 0 && write_all(fd, data, size) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(name.c_str());
        return "";
    }
    return name;
}

// Makes the rename of a file in `path`'s folder durable; failure only costs durability.
void sync_folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool may_pass(int error) { return error == EBUSY || error == ETXTBSY || error == EINTR || error == EAGAIN; }

}  // namespace

std::string update_backup_name(std::string_view program_path) {
    if (ends_with_exe(program_path))
        return std::string(program_path.substr(0, program_path.size() - 4)) + "_update.exe";
    return std::string(program_path) + "_update";
}

bool update_program_path(std::string& path) {
    std::vector<char> buffer(PATH_BUFFER_START);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n <= 0) return false;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            path.assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        if (buffer.size() >= PATH_BUFFER_MAX) return false;
        buffer.resize(buffer.size() * 2);  // the path may have been cut: try a larger buffer
    }
}

int update_replace_program(const std::string& program, const uint8_t* data, std::size_t size,
                           UpdateReplacement& done) {
    struct stat old_file;
    if (stat(program.c_str(), &old_file) != 0 || !S_ISREG(old_file.st_mode)) return 1;
    const mode_t mode = (old_file.st_mode & 0777) | S_IRUSR | S_IXUSR;
    const std::string fresh = write_temporary(program, mode, data, size);
    if (fresh.empty()) return 1;

    // The backup: a second name for the old file, so that the program's name is never
    // missing; where the file system has no links, the old file is moved there.
    const std::string backup = update_backup_name(program);
    if (unlink(backup.c_str()) != 0 && errno != ENOENT) {
        unlink(fresh.c_str());
        return 1;
    }
    bool moved = false;
    if (link(program.c_str(), backup.c_str()) != 0) {
        if (rename(program.c_str(), backup.c_str()) != 0) {
            unlink(fresh.c_str());
            return 1;
        }
        moved = true;
    }
    if (rename(fresh.c_str(), program.c_str()) != 0) {
        unlink(fresh.c_str());
        if (moved)
            rename(backup.c_str(), program.c_str());
        else
            unlink(backup.c_str());
        return 1;
    }
    sync_folder(program);
    done.program = program;
    done.backup = backup;
    return 0;
}

int update_put_back(const UpdateReplacement& done) {
    if (rename(done.backup.c_str(), done.program.c_str()) != 0) return 1;
    sync_folder(done.program);
    return 0;
}

int update_start_program(const std::string& program, char* const* argv) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return 1;
    // The window's connection, sockets and files of this process are not the new one's.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? 0 : 1;
}

int update_tidy_at(const std::string& backup, void (*wait_ms)(int ms)) {
    for (int attempt = 1;; ++attempt) {
        if (unlink(backup.c_str()) == 0 || errno == ENOENT) return 0;
        if (!may_pass(errno) || attempt == TIDY_TRIES) return 1;
        (wait_ms ? wait_ms : sleep_ms)(TIDY_WAIT_MS);
    }
}
