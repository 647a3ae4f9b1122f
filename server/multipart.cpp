/*
 * Finds the boundary in a Content-Type value and cuts a form body into fields with it. The caller
 * first gets the boundary from multipart_boundary, where "" means unusable, and then passes it to
 * parse_multipart, which walks from delimiter to delimiter and reads each part's headers before
 * its value. Both the Content-Type and the part headers go through each_parameter, so quoting and
 * separators follow the same rules in both. Parsing works on views into the caller's bytes, and
 * only names, filenames and values are copied out.
 */
#include "server/multipart.h"

#include <cctype>

namespace {

// The casts to unsigned char are needed because tolower is undefined for negative values, which
// bytes from 0x80 up become where char is signed.
bool equal_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Parameters of a header value, "a; k=v; k2=\"v 2\"" (also separated by commas).
// Calls found(key, value) for each.
template <typename Found>
void each_parameter(std::string_view value, Found found) {
    // A segment without "=" is skipped, which lets callers pass the leading word along: in
    // `form-data; name="a;b"` the first segment yields nothing and the second yields name and a;b,
    // as the quoted ";" does not end it.
    std::size_t pos = 0;
    while (pos < value.size()) {
        std::size_t end = pos;
        bool quoted = false;
        std::size_t eq = std::string_view::npos;
        while (end < value.size()) {
            char c = value[end];
            if (c == '"') quoted = !quoted;
            else if (!quoted && (c == ';' || c == ',')) break;
            else if (!quoted && c == '=' && eq == std::string_view::npos) eq = end;
            ++end;
        }
        // Only the first "=" outside quotes splits, so `boundary=a=b` gives the value "a=b".
        if (eq != std::string_view::npos) {
            std::string_view key = trim(value.substr(pos, eq - pos));
            std::string_view v = trim(value.substr(eq + 1, end - eq - 1));
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            found(key, v);
        }
        pos = end + 1;
    }
}

// Reads the header lines of one part from `pos` up to and including the blank line.
// False when the headers never end.
bool read_part_headers(std::string_view body, std::size_t& pos, Field& field, bool& named) {
    for (;;) {
        std::size_t eol = body.find('\n', pos);
        if (eol == std::string_view::npos) return false;
        std::string_view line = body.substr(pos, eol - pos);
        // Lines are cut at LF and a CR before it is dropped, so headers ending in a bare LF are
        // read too.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = eol + 1;
        if (line.empty()) return true;
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (!equal_nocase(trim(line.substr(0, colon)), "content-disposition")) continue;
        each_parameter(line.substr(colon + 1), [&](std::string_view key, std::string_view v) {
            if (equal_nocase(key, "name")) {
                field.name.assign(v);
                // Set even for `name=""`: an empty name is accepted, a missing one makes
                // parse_multipart fail.
                named = true;
            } else if (equal_nocase(key, "filename")) {
                field.filename.assign(v);
            }
        });
    }
}

}  // namespace

std::string multipart_boundary(std::string_view content_type) {
    constexpr std::string_view TYPE = "multipart/form-data";
    std::string_view head = trim(content_type);
    if (head.size() < TYPE.size() || !equal_nocase(head.substr(0, TYPE.size()), TYPE)) return {};
    std::string boundary;
    // What follows the type starts with its separator: ", boundary=X" gives an empty first
    // segment, which is skipped, then boundary and X. The first boundary that is not empty wins.
    each_parameter(head.substr(TYPE.size()), [&](std::string_view key, std::string_view v) {
        if (boundary.empty() && equal_nocase(key, "boundary")) boundary.assign(v);
    });
    if (boundary.empty() || boundary.size() > MAX_BOUNDARY) return {};
    for (char c : boundary)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return {};
    return boundary;
}

int parse_multipart(const char* data, std::size_t length, std::string_view boundary, Fields& out) {
    if (boundary.empty()) return PARSE_BAD;
    const std::string_view body(data, length);
    const std::string delimiter = "--" + std::string(boundary);
    // The CRLF belongs to the delimiter and not to the value. With boundary AB a value "x\r\ny" is
    // kept whole, because only "\r\n--AB" ends it.
    const std::string inner = "\r\n" + delimiter;
    // The first delimiter opens the body, or follows a preamble line.
    std::size_t pos;
    if (body.substr(0, delimiter.size()) == delimiter) {
        pos = delimiter.size();
    } else {
        std::size_t at = body.find(inner);
        if (at == std::string_view::npos) return PARSE_BAD;
        pos = at + inner.size();
    }
    int count = 0;
    for (;;) {
        // After a delimiter: "--" closes the body, else the rest of the line is ignored.
        if (body.substr(pos, 2) == "--") return PARSE_OK;
        std::size_t eol = body.find('\n', pos);
        if (eol == std::string_view::npos) return PARSE_BAD;
        pos = eol + 1;
        // The closing "--" is tested before this, so exactly MAX_FIELDS parts still pass. The
        // count covers this call only, and parts appended before a failure stay in `out`.
        if (++count > MAX_FIELDS) return PARSE_TOO_MANY;
        Field field;
        bool named = false;
        if (!read_part_headers(body, pos, field, named) || !named) return PARSE_BAD;
        std::size_t end = body.find(inner, pos);
        if (end == std::string_view::npos) return PARSE_BAD;
        field.value.assign(body.substr(pos, end - pos));
        out.list.push_back(std::move(field));
        // At most body.size(), since the match lies inside the body; substr at the top of the loop
        // would throw for a larger position.
        pos = end + inner.size();
    }
}
