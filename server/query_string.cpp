#include "server/query_string.h"

#include <cstring>

#include "server/urlencoded.h"

int parse_target(const char* raw, std::size_t length, Target& out) {
    out.path.clear();
    out.query.list.clear();
    // A proxy-style absolute target: drop the scheme and host.
    if (length >= 7 && std::memcmp(raw, "http://", 7) == 0) {
        std::size_t slash = 7;
        while (slash < length && raw[slash] != '/') ++slash;
        raw += slash;
        length -= slash;
    }
    if (length == 0 || raw[0] != '/') return PARSE_BAD;
    std::size_t question = 0;
    while (question < length && raw[question] != '?') ++question;
    out.path.assign(raw, question);
    if (question == length) return PARSE_OK;
    return parse_urlencoded(raw + question + 1, length - question - 1, out.query);
}
