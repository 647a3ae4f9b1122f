// JSON input: parsing with a readable error and the typed field readers.
#include "tools/cli/json_in.h"

#include <cmath>
#include <limits>

#include "sim/elements.h"
#include "sim/world.h"
#include "tools/cli/names.h"
#include "tools/cli/quote.h"

namespace {

// A SAX handler that accepts everything and keeps the parser's error text; run only
// after a failed parse, to say where and why it failed.
struct ErrorFinder : nlohmann::json_sax<Json> {
    std::string message;
    // Each value callback returns true so that the parse keeps going. Returning false would stop
    // the parser before it reached the error, and message would stay empty.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Called at the point where parsing breaks. Numbers too large for a float also arrive here,
    // under a different tag, so the tag is cut by its brackets and not by its text.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (!message.empty() && message[0] == '[') {
            size_t close = message.find("] ");
            if (close != std::string::npos) message.erase(0, close + 2);
        }
        // False ends the parse, so message holds the first error.
        return false;
    }
};

// The member `key`, or nullptr when the object has none (or a problem is recorded).
const Json* member(FieldReader& r, const char* key) {
    // A recorded error makes every lookup yield nullptr, which is how the field readers built on
    // this turn into no-ops after the first problem.
    if (!field_ok(r)) return nullptr;
    auto it = r.object.find(key);
    // An explicit null in the input is a present member: it gives a non-null pointer and then a
    // type error, while an absent key makes the reader return false with no error. The pointer
    // refers into r.object.
    return it == r.object.end() ? nullptr : &*it;
}

void fail_type(FieldReader& r, const char* key, const char* wanted, const Json& got) {
    field_fail(r, std::string("'") + key + "' must be " + wanted + ", not " + json_kind(got));
}

}  // namespace

const char* json_kind(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        // The parser stores 3.0 as a float, so field_int refuses it with "must be a whole number,
        // not a fraction".
        case Json::value_t::number_float:
            return "a fraction";
        default:
            return "a number";
    }
}

std::string entry_path(const char* list, size_t i) {
    std::string path = list;
    path += '[';
    path += std::to_string(i);
    path += ']';
    return path;
}

// Check this before reading the entry's keys through a FieldReader, because field_check_keys calls
// it.key(), which throws on a list. Unlike field_fail, this overwrites whatever error already
// held.
bool entry_is_object(const Json& e, const char* list, size_t i, std::string& error) {
    if (e.is_object()) return true;
    error = entry_path(list, i) + ": must be an object, not " + json_kind(e);
    return false;
}

int json_parse(std::string_view text, Json& out, std::string& error) {
    // The last argument turns exceptions off, so bad text yields a discarded value. That value is
    // left in out when 0 is returned, so callers must go by the result.
    out = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!out.is_discarded()) return 1;
    ErrorFinder finder;
    // The first pass gives no reason for its failure, so the text is parsed again for the message.
    // Valid input never pays for this second pass.
    Json::sax_parse(text.begin(), text.end(), &finder);
    // The parser's report quotes the input it stopped at: escaped and cut short.
    error = "invalid JSON: " + (finder.message.empty() ? std::string("cannot parse") : one_line(finder.message, 200));
    return 0;
}

bool json_to_float(const Json& v, float& out) {
    if (v.is_number_float()) {
        out = v.get<float>();
        return true;
    }
    // Must come before the is_number_integer test, which is also true for unsigned values. Read as
    // int64_t, 18446744073709551615 would become -1.
    if (v.is_number_unsigned()) {
        out = static_cast<float>(v.get<uint64_t>());
        return true;
    }
    if (v.is_number_integer()) {
        out = static_cast<float>(v.get<int64_t>());
        return true;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "nan")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "inf")
            out = std::numeric_limits<float>::infinity();
        else if (s == "-inf")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    return false;
}

void field_fail(FieldReader& r, const std::string& message) {
    // The first problem wins. Readers that share one error string therefore also stop after a
    // failure in any of them.
    if (!r.error.empty()) return;
    r.error = r.path.empty() ? message : r.path + ": " + message;
}

bool field_ok(const FieldReader& r) { return r.error.empty(); }

void field_check_keys(FieldReader& r, std::initializer_list<std::string_view> allowed) {
    if (!field_ok(r)) return;
    // Members are visited in input order, so the unknown key reported is the first one in the
    // text.
    for (auto it = r.object.begin(); it != r.object.end(); ++it) {
        bool known = false;
        for (std::string_view k : allowed) known = known || it.key() == k;
        if (!known) {
            field_fail(r, "unknown key " + quoted_input(it.key()));
            return;
        }
    }
}

// The typed readers return false without an error for an absent key. Call this first where a
// member is mandatory; for an optional one, field_ok tells absent from invalid.
bool field_require(FieldReader& r, const char* key) {
    if (!field_ok(r)) return false;
    if (r.object.contains(key)) return true;
    field_fail(r, std::string("'") + key + "' is missing");
    return false;
}

bool field_int(FieldReader& r, const char* key, int64_t lo, int64_t hi, int64_t& out) {
    const Json* v = member(r, key);
    if (!v) return false;
    if (!v->is_number_integer()) {
        fail_type(r, key, "a whole number", *v);
        return false;
    }
    // Unsigned values above the int64 range are out of every range asked for here.
    bool huge = v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(hi);
    // Converting a huge unsigned value to int64_t could turn it negative, so hi stands in for it.
    // With a range of 0..255, 18446744073709551615 gives n = 255, which passes both bounds; only
    // the huge flag in the next test refuses it.
    int64_t n = huge ? hi : v->get<int64_t>();
    if (huge || n < lo || n > hi) {
        std::string shown = v->dump();
        field_fail(r, std::string("'") + key + "' must be " + std::to_string(lo) + ".." + std::to_string(hi) +
                          ", not " + shown);
        return false;
    }
    out = n;
    return true;
}

bool field_float(FieldReader& r, const char* key, float& out) {
    const Json* v = member(r, key);
    if (!v) return false;
    // json_to_float writes straight into out, so out may already hold an infinity or a NaN when
    // the finite check below fails. Use it only when this returns true.
    if (!json_to_float(*v, out)) {
        fail_type(r, key, "a number", *v);
        return false;
    }
    if (std::isfinite(out)) return true;
    field_fail(r, std::string("'") + key + "' must be a finite number, not " + v->dump());
    return false;
}

bool field_flag(FieldReader& r, const char* key, int& out) {
    const Json* v = member(r, key);
    if (!v) return false;
    if (v->is_boolean()) {
        out = v->get<bool>() ? 1 : 0;
        return true;
    }
    int64_t n = 0;
    // For 2, field_int records "must be 0..1, not 2" and returns false. The field_ok test below
    // then skips the type message, which is meant for strings, fractions and other kinds.
    if (v->is_number_integer() && field_int(r, key, 0, 1, n)) {
        out = static_cast<int>(n);
        return true;
    }
    if (field_ok(r)) fail_type(r, key, "0, 1, true or false", *v);
    return false;
}

bool field_string(FieldReader& r, const char* key, std::string& out) {
    const Json* v = member(r, key);
    if (!v) return false;
    if (!v->is_string()) {
        fail_type(r, key, "a string", *v);
        return false;
    }
    out = v->get<std::string>();
    return true;
}

namespace {

// A table entry given by its name (a string value): the number LOOKUP finds for it, or
// the failure "unknown WHAT \"NAME\"" where that number is below LOWEST.
bool named_entry(FieldReader& r, const Json& v, int (*lookup)(std::string_view), int lowest, const char* what,
                 int& out) {
    // get_ref throws when the value is not a string, so callers test is_string first.
    const std::string& name = v.get_ref<const std::string&>();
    int id = lookup(name);
    // The lookups return -1 for an unknown name, so a lowest of 0 refuses just that. A higher one
    // also refuses names of real entries whose number lies below it.
    if (id < lowest) {
        field_fail(r, std::string("unknown ") + what + " " + quoted_input(name));
        return false;
    }
    out = id;
    return true;
}

}  // namespace

bool field_element(FieldReader& r, const char* key, int lowest, int& out) {
    const Json* v = member(r, key);
    if (!v) return false;
    if (v->is_string()) return named_entry(r, *v, element_by_name, lowest, "element", out);
    if (v->is_number_integer()) {
        int64_t id = 0;
        // Names and ids obey the same lower bound: named_entry gets lowest above, and here it
        // opens the accepted range.
        if (!field_int(r, key, lowest, ELEMENT_COUNT - 1, id)) return false;
        out = static_cast<int>(id);
        return true;
    }
    fail_type(r, key, "an element name or id", *v);
    return false;
}

bool field_tool(FieldReader& r, const char* key, int& out) {
    const Json* v = member(r, key);
    if (!v) return false;
    if (v->is_string()) return named_entry(r, *v, tool_by_name, 0, "tool", out);
    if (v->is_number_integer()) {
        // The valid ids have gaps, so field_int's single range does not fit. The value is bounded
        // to 0..255 before the cast to int; otherwise 4294967297 could wrap to 1 and pass as a
        // tool. Huge values become -1 and fail the id < 0 test.
        bool huge = v->is_number_unsigned() && v->get<uint64_t>() > 255;
        int64_t id = huge ? -1 : v->get<int64_t>();
        if (id < 0 || id > 255 || !is_paint_tool(static_cast<int>(id))) {
            field_fail(r, "tool " + v->dump() + " is not a paint tool (0..57, 122..140 but not 126)");
            return false;
        }
        out = static_cast<int>(id);
        return true;
    }
    fail_type(r, key, "a tool name or id", *v);
    return false;
}

bool field_wall_code(FieldReader& r, const char* key, int& out) {
    const Json* v = member(r, key);
    if (!v) return false;
    if (v->is_string()) return named_entry(r, *v, wall_code_by_name, 0, "wall code", out);
    int64_t code = 0;
    if (v->is_number_integer()) {
        // WALL_GAS is the highest wall code, so it closes the range.
        if (!field_int(r, key, 0, WALL_GAS, code)) return false;
        out = static_cast<int>(code);
        return true;
    }
    fail_type(r, key, "a wall code or its name", *v);
    return false;
}
