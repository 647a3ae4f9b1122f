// The registration page at /register: an HTML form (code page 1251, so that the
// browser sends the password as the same bytes the program hashes) and its answers.
#pragma once

#include <string>
#include <string_view>

constexpr int REGISTER_OK = 0;
constexpr int REGISTER_FORM = 1;  // no answer yet: the empty form
constexpr int REGISTER_BAD_NAME = 2;
constexpr int REGISTER_BAD_PASSWORD = 3;
constexpr int REGISTER_MISMATCH = 4;
constexpr int REGISTER_NAME_TAKEN = 5;
constexpr int REGISTER_THROTTLED = 6;
constexpr int REGISTER_FAILED = 7;

constexpr std::size_t MIN_PASSWORD = 6;
constexpr std::size_t MAX_PASSWORD = 256;

// What is wrong with a filled form, or REGISTER_OK.
int register_problem(std::string_view name, std::string_view password, std::string_view password2);

// The whole page for a result; `name` is shown back in the form (escaped).
std::string register_page(int result, std::string_view name);
