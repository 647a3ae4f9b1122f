// Temporary-then-rename output files, and whole-file input.
#include "tools/cli/output_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int TEMP_NAME_TRIES = 100;

std::string reason() { return std::strerror(errno); }

}  // namespace

int pending_create(PendingFile& f, const std::string& path, std::string& error) {
    f.path = path;
    f.temp_path.clear();
    for (int n = 0; n < TEMP_NAME_TRIES; ++n) {
        std::string temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(n);
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            close(fd);
            f.temp_path = temp;
            return 1;
        }
        if (errno != EEXIST) break;
    }
    error = "cannot write '" + path + "': " + reason();
    return 0;
}

int pending_write_text(const PendingFile& f, const std::string& text, std::string& error) {
    std::FILE* out = std::fopen(f.temp_path.c_str(), "wb");
    bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) error = "cannot write '" + f.path + "': " + reason();
    return ok ? 1 : 0;
}

int pending_commit(PendingFile& f, std::string& error) {
    if (std::rename(f.temp_path.c_str(), f.path.c_str()) != 0) {
        error = "cannot write '" + f.path + "': " + reason();
        return 0;
    }
    f.temp_path.clear();
    return 1;
}

void pending_discard(PendingFile& f) {
    if (!f.temp_path.empty()) std::remove(f.temp_path.c_str());
    f.temp_path.clear();
}

int read_file(const std::string& path, std::string& out, std::string& error) {
    bool is_stdin = path == "-";
    std::FILE* in = is_stdin ? stdin : std::fopen(path.c_str(), "rb");
    if (!in) {
        error = "cannot read '" + path + "': " + reason();
        return 0;
    }
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) out.append(buf, n);
    bool ok = !std::ferror(in);
    if (!ok) error = "cannot read '" + path + "': " + reason();
    if (!is_stdin) std::fclose(in);
    return ok ? 1 : 0;
}
