// Text for web pages: HTML escaping of shown text and percent-encoding of values put
// into links.
#pragma once

#include <string>
#include <string_view>

// `text` with & < > " ' written as character references, safe in element content and
// in quoted attribute values.
std::string html_escape(std::string_view text);

// Every byte but letters, digits, - and _ as %XX, for a value in a link's query.
std::string url_escape(std::string_view text);
