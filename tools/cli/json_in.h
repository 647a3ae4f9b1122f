// Reading JSON input of tevrin-cli: the document type, parsing without exceptions,
// and typed field readers that report the first problem with the entry it is in
// ("particles[3]: 'x' must be a number").
//
// Numbers are parsed in single precision (strtof), so a float given in the input is
// exactly the nearest float to its decimal text, never rounded twice. Objects keep
// their members in input order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// Parses text into out. Returns 1, or 0 with error = "invalid JSON: <where and what>".
int json_parse(std::string_view text, Json& out, std::string& error);

// What kind of value v is, for messages: "a string", "a list", "a fraction", ...
const char* json_kind(const Json& v);

// "list[i]", the path of entry i of a list in messages.
std::string entry_path(const char* list, size_t i);
// True when entry i of a list is an object; else false with error set.
bool entry_is_object(const Json& e, const char* list, size_t i, std::string& error);

// A float from a JSON value: a number, or one of the strings "nan", "inf", "-inf" that
// the writer uses for values JSON cannot hold. Returns false for anything else.
bool json_to_float(const Json& v, float& out);

// The members of one JSON object, read one by one. The first problem is stored in
// `error` (prefixed with `path` when that is not empty); later reads on a reader with
// an error do nothing. A read returns true when the member is present and valid.
struct FieldReader {
    const Json& object;  // the object read
    std::string path;    // where it is, e.g. "particles[3]"; empty for the top level
    std::string& error;  // the first problem; empty while all is well
};

// Records a problem about this object (unless one is recorded already).
void field_fail(FieldReader& r, const std::string& message);
bool field_ok(const FieldReader& r);

// Fails on the first member whose key is not listed.
void field_check_keys(FieldReader& r, std::initializer_list<std::string_view> allowed);
// Fails when the key is missing.
bool field_require(FieldReader& r, const char* key);

bool field_int(FieldReader& r, const char* key, int64_t lo, int64_t hi, int64_t& out);
// A finite float: the simulation turns its values into pixels and integers, which an
// infinity or a NaN would make undefined, so "nan", "inf" and "-inf" are refused here.
bool field_float(FieldReader& r, const char* key, float& out);
bool field_flag(FieldReader& r, const char* key, int& out);  // true/false, 1 or 0
bool field_string(FieldReader& r, const char* key, std::string& out);
// An element: its table name ("WATR", "C-4") or its id; ids below `lowest` refused.
bool field_element(FieldReader& r, const char* key, int lowest, int& out);
// A tool: an element name, a wall-code name ("WALL_SOLID", meaning the wall tool that
// paints that code), "AIR", "HEAT", "COOL", "VAC", "ERASE", or a tool id.
bool field_tool(FieldReader& r, const char* key, int& out);
// A wall code: 0..13 or its name ("WALL_NONE" .. "WALL_GAS").
bool field_wall_code(FieldReader& r, const char* key, int& out);
