// Streaming JSON writer: separators, indentation, escaping and float formatting.
#include "tools/cli/json_out.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// The slot of the innermost open container; levels beyond JSON_MAX_DEPTH share the
// last slot (our outputs nest three deep).
int level(const JsonWriter& w) { return (w.depth < JSON_MAX_DEPTH ? w.depth : JSON_MAX_DEPTH) - 1; }

// Writes what goes before a value or a key: the comma after the previous member and,
// in a multi-line container, the line break and indentation.
void before_item(JsonWriter& w) {
    if (w.after_key) {
        w.after_key = false;
        return;
    }
    if (w.depth == 0) return;
    int l = level(w);
    if (w.has_member[l]) w.text += w.one_line[l] ? ", " : ",";
    if (!w.one_line[l]) {
        w.text += '\n';
        w.text.append(static_cast<size_t>(2 * w.depth), ' ');
    }
    w.has_member[l] = true;
}

void begin(JsonWriter& w, char open, bool one_line) {
    before_item(w);
    w.text += open;
    // A container inside a one-line container stays on that line.
    bool inherited = w.depth > 0 && w.one_line[level(w)];
    ++w.depth;
    w.one_line[level(w)] = one_line || inherited;
    w.has_member[level(w)] = false;
}

void end(JsonWriter& w, char close) {
    if (w.depth == 0) return;
    int l = level(w);
    --w.depth;
    if (!w.one_line[l] && w.has_member[l]) {
        w.text += '\n';
        w.text.append(static_cast<size_t>(2 * w.depth), ' ');
    }
    w.text += close;
}

}  // namespace

void json_begin_object(JsonWriter& w, bool one_line) { begin(w, '{', one_line); }
void json_begin_array(JsonWriter& w, bool one_line) { begin(w, '[', one_line); }
void json_end_object(JsonWriter& w) { end(w, '}'); }
void json_end_array(JsonWriter& w) { end(w, ']'); }

void json_key(JsonWriter& w, std::string_view key) {
    json_string(w, key);
    w.text += ": ";
    w.after_key = true;
}

void json_int(JsonWriter& w, int64_t v) {
    before_item(w);
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    w.text.append(buf, r.ptr);
}

std::string json_float_text(float v) {
    if (std::isnan(v)) return "\"nan\"";
    if (std::isinf(v)) return v > 0 ? "\"inf\"" : "\"-inf\"";
    if (v == 0.0f) return std::signbit(v) ? "-0.0" : "0";
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest round-trip form
    return std::string(buf, r.ptr);
}

void json_float(JsonWriter& w, float v) {
    before_item(w);
    w.text += json_float_text(v);
}

void json_string(JsonWriter& w, std::string_view utf8) {
    before_item(w);
    w.text += '"';
    for (char ch : utf8) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                w.text += "\\\"";
                break;
            case '\\':
                w.text += "\\\\";
                break;
            case '\n':
                w.text += "\\n";
                break;
            case '\r':
                w.text += "\\r";
                break;
            case '\t':
                w.text += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    w.text += buf;
                } else {
                    w.text += ch;
                }
        }
    }
    w.text += '"';
}
