// A small streaming JSON writer for tevrin-cli's outputs (the tables, scenes). It
// appends to a string, so that a whole world of particles never needs a document tree.
// Floats are written in their shortest form that reads back to the same bits: -0 as
// "-0.0" (so that the sign survives), and the non-finite values, which JSON cannot
// hold, as the strings "nan", "inf" and "-inf" (the scene reader accepts these).
// Layout: a container opened "on one line" keeps all its members on that line;
// otherwise each member goes on its own line, indented by two spaces per level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int JSON_MAX_DEPTH = 16;

struct JsonWriter {
    std::string text;                   // the JSON written so far
    int depth = 0;                      // open containers
    bool one_line[JSON_MAX_DEPTH]{};    // container at this level stays on one line
    bool has_member[JSON_MAX_DEPTH]{};  // container at this level has a member already
    bool after_key = false;             // a key was written; its value comes next
};

void json_begin_object(JsonWriter& w, bool one_line);
void json_begin_array(JsonWriter& w, bool one_line);
void json_end_object(JsonWriter& w);
void json_end_array(JsonWriter& w);

void json_key(JsonWriter& w, std::string_view key);
void json_int(JsonWriter& w, int64_t v);
void json_float(JsonWriter& w, float v);
void json_string(JsonWriter& w, std::string_view utf8);  // UTF-8 in, escaped as needed

// Key and value in one call.
inline void json_int_field(JsonWriter& w, std::string_view key, int64_t v) {
    json_key(w, key);
    json_int(w, v);
}
inline void json_float_field(JsonWriter& w, std::string_view key, float v) {
    json_key(w, key);
    json_float(w, v);
}
inline void json_string_field(JsonWriter& w, std::string_view key, std::string_view utf8) {
    json_key(w, key);
    json_string(w, utf8);
}

// The text json_float writes for v (a number, or a quoted "nan", "inf", "-inf").
std::string json_float_text(float v);
