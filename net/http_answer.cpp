// The answer parser: fed the bytes of one answer as they arrive, it collects the head
// line by line and the body (Content-Length or chunked), and ends the request when the
// answer is complete. Everything the server sends is bounded: a line, the head and the
// body each have a cap, and a length beyond the body cap ends the request with 603.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "net/http_internal.h"

namespace {

// A decimal or hexadecimal length: digits (at least one), then nothing but blanks.
// Returns -1 when unparsable or larger than limit.
int64_t parse_length(std::string_view text, int base, int64_t limit) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    int64_t value = 0;
    std::size_t digits = 0;
    for (; at < text.size(); ++at, ++digits) {
        const char c = text[at];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        value = value * base + d;
        if (value > limit) return -1;
    }
    for (; at < text.size(); ++at)
        if (text[at] != ' ' && text[at] != '\t') return -1;
    return digits ? value : -1;
}

// The status number after the first space of a status line (0 when there is none).
int parse_status(std::string_view number) {
    int value = 0;
    for (std::size_t at = 0; at < number.size() && at < 9 && number[at] >= '0' && number[at] <= '9'; ++at)
        value = value * 10 + (number[at] - '0');
    return value;
}

void malformed(HttpRequest* req) { http_end(req, HTTP_MALFORMED_RESPONSE); }

void chunk_size_line(HttpRequest* req, std::string_view line) {
    // Extensions after ';' are ignored.
    const int64_t room = HTTP_MAX_BODY - static_cast<int64_t>(req->rx_buf.size());
    const int64_t size = parse_length(line.substr(0, line.find(';')), 16, room);
    if (size < 0) return malformed(req);
    req->remaining = size;
    req->expect_chunk_size = 0;
    if (size == 0) {
        req->chunked = 0;
        req->last_chunk = 1;
    }
}

// A blank line: the end of a head, the line break after a chunk's data, or the end of
// the trailer after the last chunk.
void blank_line(HttpRequest* req) {
    if (req->last_chunk) return http_end(req, req->status);
    if (req->chunked) {
        // Chunked coding wins over any Content-Length (which would otherwise be read
        // again after every chunk).
        req->remaining = 0;
        req->expect_chunk_size = 1;
        return;
    }
    if (req->status == 100) {
        // The interim answer has no body; the real one follows with its own head.
        req->content_length = 0;
        req->server_close = 0;
        return;
    }
    req->remaining = req->content_length;
    if (req->content_length == 0) http_end(req, req->status);
}

void header_line(HttpRequest* req, std::string_view line) {
    if (line.starts_with("HTTP/")) {
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) return malformed(req);
        req->status = parse_status(line.substr(space + 1));
        return;
    }
    if (req->last_chunk) return;  // trailer fields do not change the framing
    constexpr std::string_view CONTENT_LENGTH = "Content-Length: ";
    if (line.starts_with(CONTENT_LENGTH)) {
        const int64_t length = parse_length(line.substr(CONTENT_LENGTH.size()), 10, HTTP_MAX_BODY);
        if (length < 0) return malformed(req);
        req->content_length = length;
    } else if (line == "Transfer-Encoding: chunked") {
        req->chunked = 1;
    } else if (line == "Connection: close") {
        req->server_close = 1;
    }
}

void line_done(HttpRequest* req) {
    const std::string_view line = req->line_buf;
    if (req->expect_chunk_size) chunk_size_line(req, line);
    else if (line.empty()) blank_line(req);
    else header_line(req, line);
    req->line_buf.clear();
}

}  // namespace

void http_reset_answer(HttpRequest* req) {
    req->line_buf.clear();
    req->rx_buf.clear();
    req->chunked = 0;
    req->expect_chunk_size = 0;
    req->remaining = 0;
    req->content_length = 0;
    req->server_close = 0;
    req->head_bytes = 0;
    req->last_chunk = 0;
}

void http_parse_answer(HttpRequest* req, const uint8_t* data, std::size_t length) {
    std::size_t at = 0;
    while (at < length && req->state != HTTP_DONE) {
        if (req->remaining > 0) {
            const std::size_t take = static_cast<std::size_t>(std::min<int64_t>(req->remaining, length - at));
            if (req->rx_buf.capacity() == 0) req->rx_buf.reserve(256);
            req->rx_buf.insert(req->rx_buf.end(), data + at, data + at + take);
            req->remaining -= static_cast<int64_t>(take);
            at += take;
            if (req->remaining == 0) {
                if (!req->chunked) http_end(req, req->status);
                req->head_bytes = 0;  // the lines between chunks count afresh
            }
            continue;
        }
        const char c = static_cast<char>(data[at++]);
        if (++req->head_bytes > HTTP_MAX_HEAD) return malformed(req);
        if (c == '\n') {
            line_done(req);
        } else if (c != '\r') {
            if (req->line_buf.size() >= static_cast<std::size_t>(HTTP_MAX_LINE)) return malformed(req);
            if (req->line_buf.capacity() < 256) req->line_buf.reserve(256);
            req->line_buf.push_back(c);
        }
    }
}
