// multipart/form-data bodies, as the program writes them ("multipart/form-data,
// boundary=X" with the boundary after a comma, "content-disposition" in lower case, a
// "Content-transfer-encoding: binary" line, CRLF inside the body) and as browsers
// and other tools write them ("; boundary=..." possibly quoted).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "server/fields.h"

constexpr std::size_t MAX_BOUNDARY = 70;

// The boundary named by a Content-Type value, or "" when the value is not
// multipart/form-data or names no usable boundary (1..70 bytes).
std::string multipart_boundary(std::string_view content_type);

// Splits `body` into its parts (appending to `out`): each part's name and filename come
// from its content-disposition line, its value is the bytes between the blank line
// after its headers and the CRLF before the next delimiter. Fails with PARSE_BAD for a
// body without its closing delimiter or a part without a name, PARSE_TOO_MANY beyond
// MAX_FIELDS parts.
int parse_multipart(const char* body, std::size_t length, std::string_view boundary, Fields& out);
