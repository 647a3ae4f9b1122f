#include "tools/cli/quote.h"

namespace {

// Length of the well-formed UTF-8 sequence of a code point from U+00A0 up that starts
// at text[i], or 0 (an ASCII byte, a C1 control, a stray or cut byte).
std::size_t utf8_length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    if (n == 2 && c == 0xC2 && byte(i + 1) < 0xA0) return 0;  // U+0080..U+009F, the C1 controls
    if (n == 3 && c == 0xE0 && byte(i + 1) < 0xA0) return 0;  // overlong
    if (n == 3 && c == 0xED && byte(i + 1) >= 0xA0) return 0;  // surrogates
    if (n == 4 && c == 0xF0 && byte(i + 1) < 0x90) return 0;  // overlong
    if (n == 4 && c == 0xF4 && byte(i + 1) >= 0x90) return 0;  // above U+10FFFF
    return n;
}

// Appends the text escaped, up to `limit` bytes of input; returns the bytes taken.
std::size_t put_escaped(std::string& out, std::string_view text, std::size_t limit, bool double_backslash) {
    static const char HEX[] = "0123456789abcdef";
    std::size_t i = 0;
    while (i < text.size() && i < limit) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (const std::size_t n = utf8_length(text, i)) {
            out.append(text, i, n);
            i += n;
            continue;
        }
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\' && double_backslash) {
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return i;
}

}  // namespace

std::string quoted_input(std::string_view text) {
    std::string out = "'";
    const std::size_t taken = put_escaped(out, text, QUOTE_MAX, true);
    out += '\'';
    if (taken < text.size()) out += "...";
    return out;
}

std::string one_line(std::string_view text, std::size_t limit) {
    std::string out;
    if (put_escaped(out, text, limit, false) < text.size()) out += "...";
    return out;
}
