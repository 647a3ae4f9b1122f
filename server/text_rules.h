// The service's rules for the texts it keeps: user names, save names, tags and save
// IDs, and the case folding of code page 1251 text used to match searches and tags.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::size_t MAX_USER_NAME = 31;
constexpr std::size_t MAX_SAVE_NAME = 63;  // bytes kept of a save's name
constexpr std::size_t MAX_TAG = 31;

constexpr int ROLE_USER = 0;
constexpr int ROLE_MODERATOR = 1;
constexpr int ROLE_ADMIN = 2;

// 1..31 characters of A-Z, a-z, 0-9, "_" and "-": a name never splits a search line.
bool valid_user_name(std::string_view name);

// A save name as stored: control bytes (below 0x20) become spaces, so that no name
// adds a line to a search answer; cut to MAX_SAVE_NAME bytes.
std::string clean_save_name(std::string_view name);

// 1..31 bytes, none of them a space or a control byte (below 0x20, or 0x7F).
bool valid_tag(std::string_view tag);

// Lower case of code page 1251 text: ASCII and the Cyrillic letters with their
// capitals; other bytes unchanged.
std::string fold_case(std::string_view text);

// Save IDs are the decimal numbers of their rows: digits only, no leading zero,
// at most 18 digits.
bool parse_save_id(std::string_view text, int64_t& id);
std::string save_id_text(int64_t id);

// "user", "moderator", "admin" and back; -1 for an unknown word.
int role_from_text(std::string_view text);
const char* role_text(int role);
