/*
 * Checks and normalises short byte strings, and turns save IDs and roles into text and back.
 * Everything works on single bytes without consulting the locale, so the process's language
 * settings don't change a result. The validators only answer yes or no, while clean_save_name and
 * fold_case return altered copies. Folding looks each byte up in a table built at compile time.
 */
#include "server/text_rules.h"

#include <array>

namespace {

// Lower-case byte of every code page 1251 byte.
constexpr std::array<unsigned char, 256> make_fold_table() {
    std::array<unsigned char, 256> t{};
    // Start from identity, so that bytes no later step touches fold to themselves.
    for (int b = 0; b < 256; ++b) t[b] = static_cast<unsigned char>(b);
    for (int b = 'A'; b <= 'Z'; ++b) t[b] = static_cast<unsigned char>(b + 32);
    for (int b = 0xC0; b <= 0xDF; ++b) t[b] = static_cast<unsigned char>(b + 32);  // А..Я
    // Capitals outside the main block and their small letters: Ђ Ѓ Љ Њ Ќ Ћ Џ Ў Ј Ґ Ё Є Ї І Ѕ.
    constexpr unsigned char PAIRS[][2] = {{0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C},
                                          {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2},
                                          {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
                                          {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    // These pairs have no common distance (0x80 to 0x90 is 16, 0xA1 to 0xA2 is 1), hence a list
    // instead of an offset.
    for (const auto& p : PAIRS) t[p[0]] = p[1];
    return t;
}

constexpr std::array<unsigned char, 256> FOLD = make_fold_table();

}  // namespace

bool valid_user_name(std::string_view name) {
    if (name.empty() || name.size() > MAX_USER_NAME) return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string clean_save_name(std::string_view name) {
    std::string out(name.substr(0, MAX_SAVE_NAME));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return out;
}

bool valid_tag(std::string_view tag) {
    if (tag.empty() || tag.size() > MAX_TAG) return false;
    for (char c : tag) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the test below as
        // control bytes.
        unsigned char b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F) return false;
    }
    return true;
}

std::string fold_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(FOLD[static_cast<unsigned char>(c)]);
    return out;
}

bool parse_save_id(std::string_view text, int64_t& id) {
    // Eighteen digits stay below the int64_t maximum of about 9.2e18, so the loop can't overflow.
    // "0" is refused too, and `id` is written only on success.
    if (text.empty() || text.size() > 18 || text[0] == '0') return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    id = v;
    return true;
}

std::string save_id_text(int64_t id) { return std::to_string(id); }

int role_from_text(std::string_view text) {
    if (text == "user") return ROLE_USER;
    if (text == "moderator") return ROLE_MODERATOR;
    if (text == "admin") return ROLE_ADMIN;
    return -1;
}

const char* role_text(int role) {
    switch (role) {
        case ROLE_MODERATOR:
            return "moderator";
        case ROLE_ADMIN:
            return "admin";
        // Any unknown number reads as the lowest role, even the -1 of role_from_text.
        default:
            return "user";
    }
}
