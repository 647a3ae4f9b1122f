// Outside text in the runner's messages. Control characters, stray bytes and the C1
// controls are escaped (\n, \t, \xNN) so that a message stays one line and no terminal
// escape passes through; well-formed UTF-8 text (a file name in Cyrillic, say) is kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t QUOTE_MAX = 64;     // input bytes shown before a quote is cut
constexpr std::size_t MESSAGE_MAX = 400;  // bytes of a whole message line

// The text between single quotes, escaped (a backslash doubled as well), cut with
// "..." after QUOTE_MAX bytes of input.
std::string quoted_input(std::string_view text);

// A whole message made safe for one line: escaped, cut with "..." after `limit`
// bytes. Backslashes are kept as they are, so quoted parts pass through unchanged.
std::string one_line(std::string_view text, std::size_t limit = MESSAGE_MAX);
