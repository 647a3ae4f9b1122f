// The texts of the HTTP statuses and of the client's own statuses 600..605.
#include "net/http.h"

namespace {

// One row of the lookup table. A code belongs to the row when first <= code < first + count, and
// its text is texts[code - first], so a row cannot skip a code: a gap in the numbering starts a
// new row.
struct StatusRange {
    int first;                  // code of texts[0]
    int count;                  // consecutive codes in this row
    const char* const* texts;
};

constexpr const char* INFORMATIONAL[] = {"Continue", "Switching Protocols", "Processing"};
constexpr const char* SUCCESS[] = {"OK", "Created", "Accepted", "Non-Authoritative Information", "No Content",
                                   "Reset Content", "Partial Content", "Multi-Status"};
constexpr const char* REDIRECTION[] = {"Multiple Choices", "Moved Permanently", "Found", "See Other",
                                       "Not Modified", "Use Proxy", "Switch Proxy", "Temporary Redirect"};
// The position of a text is its code: "Not Found" at index 4 is 404, and the 18th text, at index
// 17, is 417. A text inserted or dropped in the middle shifts every later one to a wrong code.
constexpr const char* CLIENT_ERROR[] = {"Bad Request",
                                        "Unauthorized",
                                        "Payment Required",
                                        "Forbidden",
                                        "Not Found",
                                        "Method Not Allowed",
                                        "Not Acceptable",
                                        "Proxy Authentication Required",
                                        "Request Timeout",
                                        "Conflict",
                                        "Gone",
                                        "Length Required",
                                        "Precondition Failed",
                                        "Request Entity Too Large",
                                        "Request URI Too Long",
                                        "Unsupported Media Type",
                                        "Requested Range Not Satisfiable",
                                        "Expectation Failed"};
// Starts at 422 and ends at 426, so 418 to 421 belong to no row and get the fallback text.
constexpr const char* CLIENT_ERROR_WEBDAV[] = {"Unprocessable Entity", "Locked", "Failed Dependency",
                                               "Unordered Collection", "Upgrade Required"};
constexpr const char* SERVER_ERROR[] = {"Internal Server Error", "Not Implemented",
                                        "Bad Gateway",           "Service Unavailable",
                                        "Gateway Timeout",       "HTTP Version Not Supported",
                                        "Variant Also Negotiates", "Insufficient Storage"};
// Covers 509 and 510. It is apart from SERVER_ERROR, which ends at 507, because 508 has no text
// here.
constexpr const char* SERVER_ERROR_LATE[] = {"Bandwidth Limit Exceeded", "Not Extended"};
// Must stay in the order of the client status constants in net/http.h, 600 to 605.
constexpr const char* CLIENT_STATUS[] = {"Internal Client Error", "Unsupported Protocol", "Server Not Found",
                                         "Malformed Response",    "Network Not Available", "Request Timed Out"};

// N is deduced from the array, so a row's count follows the number of texts without being kept by
// hand.
template <int N>
constexpr StatusRange range(int first, const char* const (&texts)[N]) {
    return {first, N, texts};
}

// The rows do not overlap, so their order does not affect the result.
constexpr StatusRange STATUS_RANGES[] = {
    range(100, INFORMATIONAL),       range(200, SUCCESS),      range(300, REDIRECTION),
    range(400, CLIENT_ERROR),        range(422, CLIENT_ERROR_WEBDAV), range(500, SERVER_ERROR),
    range(509, SERVER_ERROR_LATE),   range(600, CLIENT_STATUS),
};

}  // namespace

// Scans the rows for the one holding the code: 404 fits the row at 400 and reads index 4, while
// 420 fits none. The result is a string literal, so the caller neither frees it nor has to copy
// it.
const char* http_status_text(int code) {
    for (const StatusRange& r : STATUS_RANGES)
        if (code >= r.first && code < r.first + r.count) return r.texts[code - r.first];
    return "Unknown Status Code";
}
