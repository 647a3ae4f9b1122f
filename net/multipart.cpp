// Request signing, the multipart/form-data body with its boundary, and the blocking
// signed form request.
#include "net/multipart.h"

#include <array>
#include <cstring>

#include "net/md5.h"

namespace {

// The counter index of a digit or ASCII letter in the order 0-9, A-Z, a-z; -1 else.
int alnum_index(uint8_t c) {
    // The three runs fill 0 to 9, 10 to 35 and 36 to 61. This must match the order of ALNUM, which
    // turns an index back into its character.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    return -1;
}

constexpr char ALNUM[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A negative length counts as 0. Without plens the part ends at its first zero byte, so binary
// data needs explicit lengths.
std::size_t part_length(const char* const* parts, const int* plens, int i) {
    return plens ? static_cast<std::size_t>(plens[i] > 0 ? plens[i] : 0) : std::strlen(parts[i]);
}

// The field of a part name: the text before the first colon.
std::string field_of(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? std::string(name, colon) : std::string(name);
}

int is_given(const char* text) { return text && text[0]; }

// Names go between quotes in the body, user and hash into header lines.
int is_safe_text(const char* text) { return !text || !std::strpbrk(text, "\"\r\n"); }

void append(std::vector<uint8_t>* out, const std::string& text) { out->insert(out->end(), text.begin(), text.end()); }

}  // namespace

// Neither user nor pass may be null here; the callers test both with is_given first. The "-" keeps
// the signed text from being empty, so the length 0 case of md5_hex cannot arise.
void http_signature(char out[33], const char* user, const char* pass) {
    const std::string signed_text = std::string(user) + "-" + pass;
    md5_hex(out, signed_text.data(), signed_text.size());
}

int http_sign_request(HttpRequest* req, const char* user, const char* pass) {
    // Without a user a given pass is ignored and the unsigned request still counts as success.
    if (!is_given(user)) return 1;
    // All or nothing: a refused user adds no signature either.
    if (!http_add_header(req, "X-Auth-User", user)) return 0;
    if (is_given(pass)) {
        char signature[MD5_HEX_SIZE];
        http_signature(signature, user, pass);
        // The result needs no check, since hex digits hold neither a line break nor NUL.
        http_add_header(req, "X-Auth-Hash", signature);
    }
    return 1;
}

// Each round looks at every place where the boundary so far occurs in the parts and counts the
// character that follows. The least frequent one is appended; if its count was 0, the longer text
// occurs nowhere and is the answer. For a single part "0123" the first free character is '4', so
// the result is "4". If the part is all 62 characters in ALNUM order, each occurs once, the first
// round takes '0', and as only '1' follows it the second gives "00".
std::string multipart_boundary(const char* const* names, const char* const* parts, const int* plens) {
    std::string b;
    for (;;) {
        if (b.size() >= MULTIPART_MAX_BOUNDARY) return "";
        const std::size_t n = b.size();
        std::array<int64_t, 62> counts{};
        for (int i = 0; names[i]; ++i) {
            const uint8_t* data = reinterpret_cast<const uint8_t*>(parts[i]);
            const std::size_t length = part_length(parts, plens, i);
            // p + n < length leaves room for the character after the match, so a match at the very
            // end of a part counts nothing.
            for (std::size_t p = 0; p + n < length; ++p) {
                if (n && std::memcmp(data + p, b.data(), n) != 0) continue;
                const int index = alnum_index(data[p + n]);
                if (index >= 0) ++counts[index];
            }
        }
        // The strict comparison keeps the lowest index on a tie, so the same parts give the same
        // boundary each time.
        int least = 0;
        for (int c = 1; c < 62; ++c)
            if (counts[c] < counts[least]) least = c;
        b += ALNUM[least];
        if (counts[least] == 0) return b;
    }
}

std::vector<uint8_t> multipart_body(const char* const* names, const char* const* parts, const int* plens,
                                    const std::string& boundary) {
    std::vector<uint8_t> body;
    for (int i = 0; names[i]; ++i) {
        append(&body, "--" + boundary + "\r\nContent-transfer-encoding: binary\r\n");
        const char* colon = std::strchr(names[i], ':');
        if (colon) {
            append(&body, "content-disposition: form-data; name=\"" + field_of(names[i]) + "\"; ");
            append(&body, "filename=\"" + std::string(colon + 1) + "\"\r\n\r\n");
        } else {
            append(&body, "content-disposition: form-data; name=\"" + std::string(names[i]) + "\"\r\n\r\n");
        }
        // The length comes from the same part_length as in the boundary search, so exactly the
        // bytes searched are the bytes sent.
        const uint8_t* data = reinterpret_cast<const uint8_t*>(parts[i]);
        body.insert(body.end(), data, data + part_length(parts, plens, i));
        // This line break belongs to the delimiter that follows, not to the part's data.
        append(&body, "\r\n");
    }
    append(&body, "--" + boundary + "--\r\n");
    return body;
}

std::vector<uint8_t> http_post_form(const char* url, const char* const* names, const char* const* parts,
                                    const int* plens, const char* user, const char* pass, int* status,
                                    int* length) {
    // Set first, so that the early returns below report 600 and length 0.
    if (status) *status = HTTP_INTERNAL_CLIENT_ERROR;
    if (length) *length = 0;
    int safe = is_safe_text(user) && is_safe_text(pass);
    for (int i = 0; names && names[i]; ++i) safe &= is_safe_text(names[i]);
    if (!safe) return {};

    std::string boundary;
    std::vector<uint8_t> body;
    if (names) {
        boundary = multipart_boundary(names, parts, plens);
        if (boundary.empty()) return {};
        body = multipart_body(names, parts, plens, boundary);
    }
    // The body holds at least the closing delimiter even for an empty list of names, so its length
    // is never 0 and http_start does not measure it as text. Without names the null pointer makes
    // the request a GET.
    HttpRequest* req = http_start(nullptr, url, names ? body.data() : nullptr, body.size(), 0);
    body = {};
    if (is_given(user)) {
        http_add_header(req, "X-Auth-User", user);
        if (is_given(pass) && names && names[0]) {
            std::string objects;
            // Only the field names are listed, in part order: "Title" and "Data:a.bin" give "Title
            // Data".
            for (int i = 0; names[i]; ++i) {
                if (i) objects += ' ';
                objects += field_of(names[i]);
            }
            http_add_header(req, "X-Auth-Objects", objects.c_str());
        }
        if (is_given(pass)) {
            char signature[MD5_HEX_SIZE];
            http_signature(signature, user, pass);
            http_add_header(req, "X-Auth-Hash", signature);
        }
    }
    // Has to carry the boundary used in the body, and be added before http_finish, whose polling
    // builds the request text.
    if (names) http_add_header(req, "Content-type", ("multipart/form-data, boundary=" + boundary).c_str());
    return http_finish(req, status, length);
}
