// Fuzzes the HTTP answer parser. Input: a byte giving the size of the pieces the answer
// arrives in (as successive receives would hand them over), then the bytes a server
// sends. After each complete answer the parser starts on the next one, as on a kept
// connection. Whatever arrives, the body, the line and the head stay within their caps
// and the record ends in a sane state.
#include <cstdint>
#include <cstdlib>

#include "net/http_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    ++data;
    --size;
    HttpRequest req;
    req.keep = 1;
    req.state = HTTP_RECEIVE;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t n = size - at < piece ? size - at : piece;
        http_parse_answer(&req, data + at, n);
        at += n;
        if (req.rx_buf.size() > static_cast<std::size_t>(HTTP_MAX_BODY)) std::abort();
        if (req.line_buf.size() > static_cast<std::size_t>(HTTP_MAX_LINE)) std::abort();
        if (req.head_bytes > HTTP_MAX_HEAD || req.remaining < 0 || req.content_length < 0) std::abort();
        if (req.chunked && req.last_chunk) std::abort();
        if (req.state == HTTP_DONE) {
            if (req.status == HTTP_MALFORMED_RESPONSE) break;
            // The next answer on the same connection.
            http_reset_answer(&req);
            req.state = HTTP_RECEIVE;
            req.status = HTTP_INTERNAL_CLIENT_ERROR;
        } else if (req.state != HTTP_RECEIVE) {
            std::abort();
        }
    }
    return 0;
}
