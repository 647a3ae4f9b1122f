/*
 * Checks http_status_text against a table that pairs codes with the exact text expected for each.
 * A single test walks the table, so a new case needs just a new row. Codes outside the known rows,
 * zero and negative ones included, must give the fallback text and not a null pointer or a
 * neighbour's text.
 */
#include <gtest/gtest.h>

#include "net/http.h"

namespace {

struct StatusCase {
    int code;
    const char* text;
};

// The first and last code of every row of the table, the client's own statuses, and
// codes just outside the rows.
constexpr StatusCase STATUS_CASES[] = {
    {100, "Continue"},
    {102, "Processing"},
    {103, "Unknown Status Code"},
    {200, "OK"},
    {204, "No Content"},
    {207, "Multi-Status"},
    {208, "Unknown Status Code"},
    {300, "Multiple Choices"},
    {306, "Switch Proxy"},
    {307, "Temporary Redirect"},
    {308, "Unknown Status Code"},
    {400, "Bad Request"},
    {404, "Not Found"},
    {407, "Proxy Authentication Required"},
    {414, "Request URI Too Long"},
    {417, "Expectation Failed"},
    {418, "Unknown Status Code"},
    {421, "Unknown Status Code"},
    {422, "Unprocessable Entity"},
    {425, "Unordered Collection"},
    {426, "Upgrade Required"},
    {427, "Unknown Status Code"},
    {500, "Internal Server Error"},
    {505, "HTTP Version Not Supported"},
    {507, "Insufficient Storage"},
    {508, "Unknown Status Code"},
    {509, "Bandwidth Limit Exceeded"},
    {510, "Not Extended"},
    {511, "Unknown Status Code"},
    {600, "Internal Client Error"},
    {601, "Unsupported Protocol"},
    {602, "Server Not Found"},
    {603, "Malformed Response"},
    {604, "Network Not Available"},
    {605, "Request Timed Out"},
    {606, "Unknown Status Code"},
    {0, "Unknown Status Code"},
    {-1, "Unknown Status Code"},
    {99, "Unknown Status Code"},
};

// EXPECT_STREQ compares the characters, not the pointers. A mismatch doesn't stop the loop, and
// the streamed code tells which row failed.
TEST(HttpStatusText, Table) {
    for (const StatusCase& c : STATUS_CASES) EXPECT_STREQ(http_status_text(c.code), c.text) << c.code;
}

}  // namespace
