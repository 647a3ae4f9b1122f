// Option parsing for tevrin-cli commands. Each command describes its options as a
// table of rows (name, value name, help text, and a function that stores the value in
// the command's settings), so that adding an option is adding one row. Options come
// as "--name VALUE" or "--name=VALUE" (a VALUE starting with "--" is taken for a
// missing value, the next option); flags (no value name) take no value; a later
// occurrence overrides an earlier one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "tools/cli/commands.h"

template <typename Settings>
struct Option {
    const char* name;        // "--frames"
    const char* value_name;  // "N" in the help; nullptr for a flag
    const char* help;        // one line
    // Stores the value (nullptr for a flag); false with error set when it is bad.
    bool (*apply)(Settings& settings, const char* value, std::string& error);
};

enum OptionsResult { OPTIONS_OK, OPTIONS_HELP, OPTIONS_BAD };

// Parses args against the table. On OPTIONS_BAD, error names the problem
// ("unknown option '--fast'", "--frames: 'x' is not a whole number").
template <typename Settings>
OptionsResult parse_options(const Args& args, std::span<const Option<Settings>> table, Settings& settings,
                            std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") return OPTIONS_HELP;
        size_t eq = arg.find('=');
        std::string name = arg.substr(0, eq);
        const Option<Settings>* option = nullptr;
        for (const Option<Settings>& o : table)
            if (name == o.name) option = &o;
        if (!option || arg.rfind("--", 0) != 0) {
            error = (arg.rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") + arg + "'";
            return OPTIONS_BAD;
        }
        std::string value;
        if (!option->value_name) {
            if (eq != std::string::npos) {
                error = name + " takes no value";
                return OPTIONS_BAD;
            }
        } else if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            value = args[++i];
        } else {
            error = name + " needs a value (" + option->value_name + ")";
            return OPTIONS_BAD;
        }
        std::string why;
        if (!option->apply(settings, option->value_name ? value.c_str() : nullptr, why)) {
            error = name + ": " + why;
            return OPTIONS_BAD;
        }
    }
    return OPTIONS_OK;
}

// Prints "usage: tevrin-cli <usage>" and one line per option.
template <typename Settings>
void print_options(const char* usage, std::span<const Option<Settings>> table) {
    std::printf("usage: tevrin-cli %s\n", usage);
    if (!table.empty()) std::printf("\noptions:\n");
    for (const Option<Settings>& o : table) {
        std::string left = std::string(o.name) + (o.value_name ? std::string(" ") + o.value_name : "");
        std::printf("  %-22s %s\n", left.c_str(), o.help);
    }
}

// Value readers for option rows: false with error set when the text is not a number
// in lo..hi. Unsigned values may be decimal or 0x-prefixed hexadecimal.
bool option_int(const char* text, int64_t lo, int64_t hi, int64_t& out, std::string& error);
bool option_u64(const char* text, uint64_t& out, std::string& error);
