// Named values taken from a request: query parameters, form fields and multipart
// parts. Names and values are raw bytes (code page 1251 from the program, whatever a
// browser sends); a multipart file part also keeps its filename.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Field {
    std::string name;
    std::string value;
    std::string filename;  // multipart file parts only
};

struct Fields {
    std::vector<Field> list;

    // The first field of that name (exact bytes), or nullptr.
    const Field* find(std::string_view name) const {
        for (const Field& f : list)
            if (f.name == name) return &f;
        return nullptr;
    }
    // The value of the first field of that name, or "" when there is none.
    std::string_view value(std::string_view name) const {
        const Field* f = find(name);
        return f ? std::string_view(f->value) : std::string_view();
    }
    bool has(std::string_view name) const { return find(name) != nullptr; }
};

// Parser results shared by the body and query parsers.
constexpr int PARSE_OK = 0;
constexpr int PARSE_BAD = 1;        // not the syntax it claims
constexpr int PARSE_TOO_MANY = 2;   // more fields than a request may carry
constexpr int MAX_FIELDS = 64;
