// The program's own request bytes, written out here for the tests that must control
// every byte on the wire: lines that end in a bare "\n", the version header with its
// 0xC0 build mark, the signing headers in their order, the multipart body with its
// greedy boundary after a comma, and raw code page 1251 bytes where the program puts
// them.
#pragma once

#include <nettle/md5.h>

#include <string>
#include <vector>

inline std::string md5_hex_text(const std::string& text) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t d[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, d);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : d) {
        out += HEX[b >> 4];
        out += HEX[b & 15];
    }
    return out;
}

// The signature of a user name and a password (not its hash).
inline std::string signature_of(const std::string& user, const std::string& password) {
    return md5_hex_text(user + "-" + md5_hex_text(password));
}

struct ClientPart {
    std::string name;  // "Field" or "Field:filename"
    std::string data;
};

inline const std::string VERSION_LINE = "X-Tevrin-Version: \xC0" "41S3\n";

// The shortest boundary, built one least frequent character at a time, that occurs in
// no part.
inline std::string client_boundary(const std::vector<ClientPart>& parts) {
    static const std::string CHARS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string b;
    for (;;) {
        int counts[62] = {};
        for (const ClientPart& p : parts)
            for (std::size_t at = 0; at + b.size() < p.data.size(); ++at)
                if (b.empty() || p.data.compare(at, b.size(), b) == 0) {
                    std::size_t k = CHARS.find(p.data[at + b.size()]);
                    if (k != std::string::npos) ++counts[k];
                }
        int best = 0;
        for (int k = 1; k < 62; ++k)
            if (counts[k] < counts[best]) best = k;
        b += CHARS[best];
        if (counts[best] == 0 || b.size() >= 31) return b;
    }
}

// The signing headers, each "name: value\n": user, then (with parts) the field names,
// then the signature.
inline std::string signing_headers(const std::string& user, const std::string& password,
                                   const std::vector<ClientPart>& parts) {
    if (user.empty()) return "";
    std::string h = "X-Auth-User: " + user + "\n";
    if (!parts.empty()) {
        h += "X-Auth-Objects: ";
        for (std::size_t k = 0; k < parts.size(); ++k)
            h += (k ? " " : "") + parts[k].name.substr(0, parts[k].name.find(':'));
        h += "\n";
    }
    return h + "X-Auth-Hash: " + signature_of(user, password) + "\n";
}

// A GET as the program sends it; `keep` leaves out "Connection: close" (the browser's
// kept search record). Signed when a user is given.
inline std::string client_get(const std::string& host, const std::string& path, const std::string& user = "",
                              const std::string& password = "", bool keep = false) {
    return "GET " + path + " HTTP/1.1\nHost: " + host + "\n" + signing_headers(user, password, {}) +
           (keep ? "" : "Connection: close\n") + VERSION_LINE + "\n";
}

// A signed multipart POST as the program sends it (the upload, tag, vote and delete
// requests); without parts it is the signed GET of the login.
inline std::string client_form(const std::string& host, const std::string& path,
                               const std::vector<ClientPart>& parts, const std::string& user,
                               const std::string& password) {
    if (parts.empty()) return client_get(host, path, user, password);
    const std::string b = client_boundary(parts);
    std::string body;
    for (const ClientPart& p : parts) {
        body += "--" + b + "\r\nContent-transfer-encoding: binary\r\n";
        std::size_t colon = p.name.find(':');
        if (colon == std::string::npos)
            body += "content-disposition: form-data; name=\"" + p.name + "\"\r\n\r\n";
        else
            body += "content-disposition: form-data; name=\"" + p.name.substr(0, colon) + "\"; filename=\"" +
                    p.name.substr(colon + 1) + "\"\r\n\r\n";
        body += p.data + "\r\n";
    }
    body += "--" + b + "--\r\n";
    std::string headers = signing_headers(user, password, parts) + "Content-type: multipart/form-data, boundary=" + b + "\n";
    return "POST " + path + " HTTP/1.1\nHost: " + host + "\nConnection: close\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\n" + VERSION_LINE + "\n" + body;
}

// The browser's percent-encoding of IDs and queries: every byte but 0-9, A-Z, a-z.
inline std::string client_encoded(const std::string& text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}
