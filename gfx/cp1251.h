// Code page 1251 text: every interface text of the program is stored and drawn as
// single-byte CP1251. Sources stay readable UTF-8: the literal suffix _cp1251 converts
// a UTF-8 string literal to CP1251 bytes at compile time (an unmappable character is
// a compile error). cp1251_to_utf8 goes the other way for tools that print JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Unicode code points of the bytes 0x80..0xBF (0 where the code page has no character);
// 0xC0..0xFF are U+0410..U+044F in order.
inline constexpr char32_t CP1251_HIGH[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// The code point of a CP1251 byte (0 for the one unassigned byte, 0x98).
constexpr char32_t cp1251_code_point(unsigned char b) {
    if (b < 0x80) return b;
    if (b >= 0xC0) return 0x0410 + (b - 0xC0);
    return CP1251_HIGH[b - 0x80];
}

// The CP1251 byte of a code point, or -1 when the code page has none.
constexpr int cp1251_byte(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (CP1251_HIGH[i] == cp && cp != 0) return 0x80 + i;
    return -1;
}

// A string literal as a template argument, so that each converted text gets one
// static copy.
template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    constexpr Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
};

template <std::size_t N>
struct Cp1251Text {
    char bytes[N]{};  // NUL-terminated; never longer than the UTF-8 source
};

template <std::size_t N>
consteval Cp1251Text<N> utf8_to_cp1251(const char (&s)[N]) {
    Cp1251Text<N> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i + 1 < N;) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else {
            throw "text is not UTF-8 or has no code page 1251 form";
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            if (i + 1 >= N || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
                throw "broken UTF-8 sequence";
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        }
        int b = cp1251_byte(cp);
        if (b < 0) throw "character has no code page 1251 form";
        out.bytes[o++] = static_cast<char>(b);
    }
    out.bytes[o] = 0;
    return out;
}

template <Utf8Literal S>
inline constexpr auto CP1251_STORAGE = utf8_to_cp1251(S.bytes);

// "Текст"_cp1251 is a const char* to the CP1251 bytes of the literal.
template <Utf8Literal S>
constexpr const char* operator""_cp1251() {
    return CP1251_STORAGE<S>.bytes;
}

// Converts CP1251 bytes to UTF-8 (the unassigned byte 0x98 becomes U+FFFD).
inline std::string cp1251_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char b : text) {
        char32_t cp = cp1251_code_point(b);
        if (b >= 0x80 && cp == 0) cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
