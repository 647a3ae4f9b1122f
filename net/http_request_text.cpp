// The request text, with the program's version in its version header.
#include <string>

#include "net/http_internal.h"
#include "version/version.h"

namespace {

// "X-Tevrin-Version: " with the build mark byte 0xC0, then major "S" minor.
std::string version_header() {
    return "X-Tevrin-Version: \xC0" + std::to_string(VERSION_MAJOR) + "S" + std::to_string(VERSION_MINOR) + "\n";
}

}  // namespace

std::vector<char> http_request_text(const HttpRequest& req) {
    // Lines end in a single "\n"; the order of the lines differs between GET and POST.
    std::string head = (req.post ? "POST " : "GET ") + req.path + " HTTP/1.1\nHost: " + req.host + "\n";
    const char* close = req.keep ? "" : "Connection: close\n";
    if (req.post) {
        head += close + req.headers + "Content-Length: " + std::to_string(req.body_out.size()) + "\n";
    } else {
        head += req.headers + close;
    }
    head += version_header() + "\n";
    std::vector<char> text(head.begin(), head.end());
    if (req.post) text.insert(text.end(), req.body_out.begin(), req.body_out.end());
    return text;
}
