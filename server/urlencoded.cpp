/*
 * Splits the input at "&", cuts each pair at its first "=" and only then decodes both halves, so
 * an escaped "%26" or "%3D" stays part of the text.
 */
#include "server/urlencoded.h"

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool url_decode(const char* data, std::size_t length, std::string& out) {
    out.clear();
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char c = data[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Counts the "%" itself: at index 3 of 5 only 2 characters are left, so it fails
            // before data[i + 2] is read.
            if (length - i < 3) return false;
            int high = hex_value(data[i + 1]), low = hex_value(data[i + 2]);
            if (high < 0 || low < 0) return false;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return true;
}

int parse_urlencoded(const char* data, std::size_t length, Fields& out) {
    std::size_t pos = 0;
    int count = 0;
    // The last pair sets pos to length + 1, which ends the loop; empty input makes one pass and
    // adds nothing.
    while (pos <= length) {
        std::size_t end = pos;
        while (end < length && data[end] != '&') ++end;
        if (end > pos) {
            if (++count > MAX_FIELDS) return PARSE_TOO_MANY;
            std::size_t eq = pos;
            while (eq < end && data[eq] != '=') ++eq;
            Field f;
            // Pairs decoded before a failure stay in out.
            if (!url_decode(data + pos, eq - pos, f.name)) return PARSE_BAD;
            if (eq < end && !url_decode(data + eq + 1, end - eq - 1, f.value)) return PARSE_BAD;
            out.list.push_back(std::move(f));
        }
        pos = end + 1;
    }
    return PARSE_OK;
}
