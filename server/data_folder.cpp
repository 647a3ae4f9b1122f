/*
 * Finds, creates and locks the folder that holds the service's files. The folder must exist before
 * lock_data_folder runs, since that creates the lock file inside it but no folders. The lock
 * belongs to the returned descriptor and lasts until that is closed or the process ends, so a lock
 * file left on the disk blocks nobody.
 */
#include "server/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string default_data_folder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored. Without a usable HOME the path starts at the current
    // folder.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tevrin-server";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : ".") + "/.local/share/tevrin-server";
}

bool make_data_folder(const std::string& folder, std::string& error) {
    if (folder.empty()) {
        error = "the data folder name is empty";
        return false;
    }
    // Each parent in turn, as mkdir -p does.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        // The search starts at 1 so that a leading slash gives no empty part: "/srv/data" makes
        // "/srv", then "/srv/data" when no slash is left.
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create the data folder '" + part + "': " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    struct stat st;
    // EEXIST above also covers a plain file of that name, which only this check tells apart.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "'" + folder + "' is not a folder";
        return false;
    }
    return true;
}

int lock_data_folder(const std::string& folder, std::string& error) {
    const std::string path = folder + "/" + LOCK_FILE;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open the lock file '" + path + "': " + std::strerror(errno);
        return -1;
    }
    // LOCK_NB makes a second server fail at once, not wait for the first to end.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? "another tevrin-server is already serving the data folder '" + folder + "'"
                                     : "cannot lock '" + path + "': " + std::strerror(errno);
        close(fd);
        return -1;
    }
    // The holder's process id, for whoever wonders which server it is.
    std::string pid = std::to_string(getpid()) + "\n";
    // Emptied only once the lock is held; O_TRUNC at opening would wipe the holder's number. A
    // failed write is ignored because the lock does not depend on the text.
    if (ftruncate(fd, 0) == 0) {
        ssize_t written = write(fd, pid.data(), pid.size());
        (void)written;
    }
    return fd;
}
