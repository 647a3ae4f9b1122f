// Number values of command-line options.
#include "tools/cli/options.h"

#include <charconv>
#include <cstring>

// Writes out only on success. The whole text must be a number: from_chars stops at the x of "12x",
// so r.ptr differs from end, and it accepts no leading space or plus sign.
bool option_int(const char* text, int64_t lo, int64_t hi, int64_t& out, std::string& error) {
    const char* end = text + std::strlen(text);
    int64_t v = 0;
    auto r = std::from_chars(text, end, v);
    if (r.ec == std::errc() && r.ptr == end && v >= lo && v <= hi) {
        out = v;
        return true;
    }
    // With a range of 0..100, "-5" gets this shorter message, while "200" and "abc" get the one
    // with the range.
    if (r.ec == std::errc() && r.ptr == end && v < 0 && lo >= 0)
        error = std::string("must not be negative (") + text + ")";
    else
        error = std::string("'") + text + "' is not a whole number in " + std::to_string(lo) + ".." +
                std::to_string(hi);
    return false;
}

bool option_u64(const char* text, uint64_t& out, std::string& error) {
    const char* end = text + std::strlen(text);
    const char* digits = text;
    int base = 10;
    // from_chars does not know the 0x prefix and would stop after the 0, so it is skipped here. A
    // bare "0x" leaves no digits and is refused.
    if (std::strncmp(text, "0x", 2) == 0 || std::strncmp(text, "0X", 2) == 0) {
        digits += 2;
        base = 16;
    }
    uint64_t v = 0;
    auto r = std::from_chars(digits, end, v, base);
    if (digits != end && r.ec == std::errc() && r.ptr == end) {
        out = v;
        return true;
    }
    error = std::string("'") + text + "' is not a number 0..18446744073709551615 (decimal or 0x hex)";
    return false;
}
