// tevrin-fontc: compiles the glyph art of the built-in font (gfx/font.txt) into the
// C++ source of font_data and font_index. Run by the build; any glyph of the wrong
// size, a missing or repeated code or a stray character stops the build with the file
// and line of the fault.
//
// Art format: a line "0xHH" (optionally followed by a note) starts the glyph of code
// HH; the next 10 lines are its rows, one character per pixel: '.' empty, '+' light,
// '*' medium, '#' full coverage. Lines starting with ';' and blank lines are ignored.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/font_widths.h"

namespace {

constexpr int ROWS = 10;

struct Glyph {
    bool present = false;
    int line = 0;  // line of its header, for messages
    std::vector<std::string> rows;
};

int level_of(char c) {
    switch (c) {
        case '.':
            return 0;
        case '+':
            return 1;
        case '*':
            return 2;
        case '#':
            return 3;
        default:
            return -1;
    }
}

bool is_blank_or_comment(const std::string& s) {
    return s.empty() || s[0] == ';' || s.find_first_not_of(" \t\r") == std::string::npos;
}

[[noreturn]] void fail(const char* path, int line, const std::string& message) {
    if (line > 0)
        std::fprintf(stderr, "%s:%d: error: %s\n", path, line, message.c_str());
    else
        std::fprintf(stderr, "%s: error: %s\n", path, message.c_str());
    std::exit(1);
}

std::string hex(int code) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%02X", code);
    return b;
}

// Reads every glyph of the art file, checking each against the width table.
void read_art(const char* path, Glyph (&glyphs)[256]) {
    std::ifstream in(path);
    if (!in) fail(path, 0, "cannot open the glyph art");
    std::string s;
    int line = 0;
    while (std::getline(in, s)) {
        ++line;
        if (!s.empty() && s.back() == '\r') s.pop_back();
        if (is_blank_or_comment(s)) continue;
        if (s.size() < 4 || s[0] != '0' || s[1] != 'x')
            fail(path, line, "expected a glyph header such as 0x41, found \"" + s + "\"");
        char* end = nullptr;
        long code = std::strtol(s.c_str() + 2, &end, 16);
        if (end != s.c_str() + 4 || code < 0 || code > 255 || (*end && *end != ' '))
            fail(path, line, "bad glyph code in \"" + s + "\"");
        Glyph& g = glyphs[code];
        if (g.present)
            fail(path, line,
                 "glyph " + hex(code) + " repeated (first at line " + std::to_string(g.line) + ")");
        g.present = true;
        g.line = line;
        const int width = FONT_WIDTHS[code];
        while (static_cast<int>(g.rows.size()) < ROWS) {
            if (!std::getline(in, s))
                fail(path, line,
                     "glyph " + hex(code) + " has " + std::to_string(g.rows.size()) +
                         " rows, the font needs " + std::to_string(ROWS));
            ++line;
            if (!s.empty() && s.back() == '\r') s.pop_back();
            if (s.size() >= 2 && s[0] == '0' && s[1] == 'x')
                fail(path, line,
                     "glyph " + hex(code) + " has " + std::to_string(g.rows.size()) +
                         " rows, the font needs " + std::to_string(ROWS));
            if (is_blank_or_comment(s)) continue;
            for (char c : s)
                if (level_of(c) < 0)
                    fail(path, line,
                         "glyph " + hex(code) + ": '" + std::string(1, c) + "' is not a pixel (use . + * #)");
            if (static_cast<int>(s.size()) != width)
                fail(path, line,
                     "glyph " + hex(code) + " row " + std::to_string(g.rows.size()) + " is " +
                         std::to_string(s.size()) + " pixels wide, the font needs " + std::to_string(width));
            g.rows.push_back(s);
        }
    }
    for (int c = 0; c < 256; ++c)
        if (!glyphs[c].present) fail(path, 0, "glyph " + hex(c) + " is missing");
}

// Packs one glyph record: width byte, then 2-bit coverage row by row, first pixel in
// the low bits.
void pack(const Glyph& g, int width, std::vector<unsigned char>& out) {
    out.push_back(static_cast<unsigned char>(width));
    size_t start = out.size();
    out.resize(start + static_cast<size_t>(font_record_size(width) - 1), 0);
    int bit = 0;
    for (const std::string& row : g.rows)
        for (char c : row) {
            out[start + static_cast<size_t>(bit / 8)] |= static_cast<unsigned char>(level_of(c) << (bit % 8));
            bit += 2;
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tevrin-fontc FONT.txt OUT.cpp\n");
        return 2;
    }
    static Glyph glyphs[256];
    read_art(argv[1], glyphs);
    std::vector<unsigned char> blob;
    int index[256];
    for (int c = 0; c < 256; ++c) {
        index[c] = static_cast<int>(blob.size());
        pack(glyphs[c], FONT_WIDTHS[c], blob);
    }
    if (static_cast<int>(blob.size()) != font_blob_size()) fail(argv[1], 0, "blob size mismatch");

    std::string out;
    out += "// Generated by tevrin-fontc from gfx/font.txt; edit the glyph art, not this file.\n";
    out += "#include \"gfx/font.h\"\n\n";
    out += "const uint8_t font_data[FONT_DATA_SIZE] = {\n";
    for (size_t i = 0; i < blob.size(); ++i) {
        char b[16];
        std::snprintf(b, sizeof b, "%s%d,", i % 24 == 0 ? "    " : " ", blob[i]);
        out += b;
        if (i % 24 == 23 || i + 1 == blob.size()) out += "\n";
    }
    out += "};\n\nconst int16_t font_index[256] = {\n";
    for (int c = 0; c < 256; ++c) {
        char b[24];
        std::snprintf(b, sizeof b, "%s%d,", c % 16 == 0 ? "    " : " ", index[c]);
        out += b;
        if (c % 16 == 15) out += "\n";
    }
    out += "};\n";

    std::string tmp = std::string(argv[2]) + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) {
        ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
        if (std::fclose(f) != 0) ok = false;
    }
    if (!ok || std::rename(tmp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "tevrin-fontc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
