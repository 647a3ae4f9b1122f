// Signed requests and multipart/form-data uploads. The service knows a user by the
// header "X-Auth-User" and the signature "X-Auth-Hash" = md5_hex(user + "-" + hash),
// where hash is the md5_hex of the user's password (the password itself is never
// sent). Every write to the service goes through http_post_form.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "net/http.h"

constexpr int MULTIPART_MAX_BOUNDARY = 31;  // longest boundary; a 32nd character fails

// Adds "X-Auth-User: user" and, when pass (the password hash) is given, "X-Auth-Hash:
// signature" to a started request, before its first poll. Nothing without user.
// Returns 1, or 0 (nothing added) when the user holds a line break.
int http_sign_request(HttpRequest* req, const char* user, const char* pass);

// The signature md5_hex(user + "-" + pass) into out.
void http_signature(char out[33], const char* user, const char* pass);

// The parts of a form: names is a nullptr-terminated list; "Field" is a plain field,
// "Field:file.name" a file part (field before the colon, filename after). parts[i]
// holds plens[i] bytes; plens nullptr means each part is a zero-terminated text.

// The shortest boundary of 0-9, A-Z, a-z built greedily one least frequent character
// at a time that occurs in no part. Returns it, or "" when it would need more than
// MULTIPART_MAX_BOUNDARY characters.
std::string multipart_boundary(const char* const* names, const char* const* parts, const int* plens);

// The form body for that boundary, part by part, ending in "--boundary--\r\n".
std::vector<uint8_t> multipart_body(const char* const* names, const char* const* parts, const int* plens,
                                    const std::string& boundary);

// A blocking, signed request: with names a multipart POST, without names a GET that
// carries only the signing headers. user and pass may be nullptr (unsigned). Returns
// the answer body; status 600 and length 0 when nothing could be sent (no boundary
// fits, or a name holds a quote or line break).
std::vector<uint8_t> http_post_form(const char* url, const char* const* names, const char* const* parts,
                                    const int* plens, const char* user, const char* pass, int* status,
                                    int* length);
