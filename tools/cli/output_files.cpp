// Checked output names, all-or-nothing outputs, and bounded whole-file input.
#include "tools/cli/output_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/cli/quote.h"

namespace {

// FILE_FAILED and FILE_ABSENT are explained by the system's errno text; other results have a text
// of their own.
std::string reason(int result) {
    return result == FILE_FAILED || result == FILE_ABSENT ? std::strerror(errno) : file_result_text(result);
}

}  // namespace

int outputs_check(const std::vector<std::string>& paths, std::string& error) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Only FILE_NOT_REGULAR is refused here. Other probe results pass, and a name that cannot
        // be written is reported by outputs_write.
        const int kind = file_probe(paths[i].c_str(), PATH_USER);
        if (kind == FILE_NOT_REGULAR) {
            error = "cannot write " + quoted_input(paths[i]) + ": not a regular file (a link, FIFO, device or folder)";
            return 0;
        }
        // Comparing with earlier names only tests each pair once. files_same is asked because
        // different spellings, such as "a.ppm" and "./a.ppm", can name one file.
        for (std::size_t k = 0; k < i; ++k)
            if (files_same(paths[k].c_str(), paths[i].c_str(), PATH_USER)) {
                error = "outputs " + quoted_input(paths[k]) + " and " + quoted_input(paths[i]) + " name the same file";
                return 0;
            }
    }
    return 1;
}

int outputs_write(const std::vector<FileOutput>& outputs, std::string& error) {
    std::string failed;
    // On failure, failed receives the name that the message quotes.
    const int result = files_write_all(outputs, PATH_USER, failed);
    if (result == FILE_OK) return 1;
    error = "cannot write " + quoted_input(failed) + ": " + reason(result);
    return 0;
}

int read_file(const std::string& path, std::string& out, std::string& error, std::size_t limit) {
    const int result = path == "-" ? stream_read(STDIN_FILENO, out, limit) : input_read(path.c_str(), out, limit);
    if (result == FILE_OK) return 1;
    error = "cannot read " + quoted_input(path) + ": " + reason(result);
    // The shift turns bytes into whole MiB, rounding down: the default limit, 134217728 >> 20, is
    // shown as 128.
    if (result == FILE_TOO_LARGE) error += " (more than " + std::to_string(limit >> 20) + " MiB)";
    return 0;
}
