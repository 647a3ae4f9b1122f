// Reading the service's version answer (see online/update_version.h).
#include "online/update_version.h"

#include <climits>

namespace {

// '\t' to '\r' also takes in newline, vertical tab and form feed, the white space "%d" skips.
bool is_space(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One "%d" at `at`: advances past it and returns true, or false with `at` anywhere.
bool scan_int(const uint8_t* body, std::size_t size, std::size_t& at, int& value) {
    while (at < size && is_space(body[at])) ++at;
    bool negative = false;
    if (at < size && (body[at] == '+' || body[at] == '-')) negative = body[at++] == '-';
    const std::size_t first = at;
    long long v = 0;
    while (at < size && body[at] >= '0' && body[at] <= '9') {
        v = v * 10 + (body[at++] - '0');
        // Tested after each digit, so v stays far below the long long limit. The sign comes later:
        // -2147483647 is read, -2147483648 is refused.
        if (v > INT_MAX) return false;
    }
    if (at == first) return false;
    value = static_cast<int>(negative ? -v : v);
    return true;
}

}  // namespace

int parse_version_answer(const uint8_t* body, std::size_t size, int* major, int* minor) {
    if (!body) return 0;
    std::size_t at = 0;
    int a = 0, b = 0;
    if (!scan_int(body, size, at, a)) return 0;
    // The dot must touch the first number, while scan_int skips spaces after it: "1. 5" gives 1
    // and 5, "1 .5" fails. Bytes after the second number are ignored.
    if (at >= size || body[at] != '.') return 0;
    ++at;
    if (!scan_int(body, size, at, b)) return 0;
    *major = a;
    *minor = b;
    return 1;
}

bool version_is_newer(int major, int minor, int than_major, int than_minor) {
    return major > than_major || (major == than_major && minor > than_minor);
}
