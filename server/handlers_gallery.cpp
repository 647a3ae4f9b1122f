// The web gallery for people without the program: "/" lists the published saves with
// their thumbnails (search box, pages), "/save/ID" shows one with a download link, and
// "/thumb/ID.png" is a thumbnail as PNG. Pages are UTF-8; the stored texts are code
// page 1251, converted and HTML-escaped. The search form sends code page 1251 bytes
// (accept-charset), the bytes the program's own searches use.
#include <string>
#include <string_view>

#include "gfx/cp1251.h"
#include "server/handlers.h"
#include "server/html.h"
#include "server/messages.h"
#include "server/text_rules.h"
#include "server/thumb_png.h"

namespace {

// A page shows 24 saves; changing this moves where every page starts, since handle_gallery
// multiplies by it.
constexpr int64_t PAGE_SIZE = 24;
constexpr int64_t MAX_PAGE = 100000;
constexpr std::size_t MAX_WORDS = 16;
// The scales divide the picture's size, so the larger number gives the smaller image: 153 times 4
// and 306 times 2 are both 612.
constexpr int THUMB_SCALE = 4;    // 153 x 96
constexpr int LARGE_SCALE = 2;    // 306 x 192

const char* const HTML = "text/html; charset=utf-8";

// Every stored or typed text reaches the HTML through here. Escaping comes last, on the UTF-8 that
// goes into the page.
std::string shown(std::string_view cp1251) { return html_escape(cp1251_to_utf8(cp1251)); }

// `title` is inserted as it stands, so a caller with a stored name must pass it through shown()
// first.
std::string page_head(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>" + title +
           "</title>\n<style>body{font-family:sans-serif;margin:1em 2em;background:#111;color:#ddd}"
           "a{color:#8cf}.saves{display:flex;flex-wrap:wrap;gap:12px}.save{width:153px}"
           ".save img{display:block;border:1px solid #444}.name{font-weight:bold;overflow-wrap:anywhere}"
           ".meta{font-size:small;color:#aaa}</style></head>\n<body>\n"
           "<p><a href=\"/\">Сохранения</a> · <a href=\"/register\">Регистрация</a></p>\n";
}

std::string votes_text(const SaveRecord& s) {
    return "<span class=\"votes\">+" + std::to_string(s.votes_up) + " / −" + std::to_string(s.votes_down) + "</span>";
}

std::string tags_text(Service& service, int64_t id) {
    std::vector<std::string> tags;
    // Tags are an extra: when they cannot be read the page appears without them and does not fail.
    if (service.storage.tags_list(id, tags) != STORE_OK || tags.empty()) return "";
    std::string out = "<span class=\"tags\">";
    for (const std::string& t : tags) out += "<span class=\"tag\">" + shown(t) + "</span> ";
    // Drops the space after the last tag; there is at least one tag here, so `out` ends with that
    // space.
    out.pop_back();
    return out + "</span>";
}

// The decimal number of at most 12 digits in `text`, or -1.
int64_t decimal(std::string_view text) {
    // Twelve digits stay below 10^12, so the sum cannot overflow int64_t. Callers treat -1 like
    // any other number out of range.
    if (text.empty() || text.size() > 12) return -1;
    int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        // "42" goes from 0 to 4 to 4 * 10 + 2.
        n = n * 10 + (c - '0');
    }
    return n;
}

// The save of a "/PREFIX/ID" path (a suffix such as ".png" cut first) that anyone may see.
bool public_save(Service& service, const Request& request, std::string_view prefix, std::string_view suffix,
                 SaveRecord& save, Response& response) {
    // The path must be at least as long as the prefix, or substr throws; the routes have to send
    // only such paths here.
    std::string_view rest = std::string_view(request.target.path).substr(prefix.size());
    // "/thumb/42.png" leaves "42.png" and then "42". Without the suffix `rest` becomes empty,
    // decimal gives -1 and the answer is 404. An empty suffix matches any path and cuts nothing.
    if (rest.size() < suffix.size() || rest.substr(rest.size() - suffix.size()) != suffix) rest = {};
    else rest.remove_suffix(suffix.size());
    const int64_t id = decimal(rest);
    // Zero and -1 are answered without asking the storage.
    int found = id > 0 ? service.storage.save_find(id, save) : STORE_NOT_FOUND;
    if (found == STORE_FAILED) {
        response.fail(500, msg::SERVER_ERROR);
        return false;
    }
    // The owner and staff also pass for an unpublished save when they sign the request, which is
    // why the callers check `published` again before keeping a page.
    if (found != STORE_OK || !may_see(request, save)) {
        response.fail(404, msg::NOT_FOUND);
        return false;
    }
    return true;
}

// The query is escaped for the URL, and the ampersand is written as an entity because it stands in
// an attribute. `label` goes in unescaped, so it must be fixed text.
std::string page_link(const std::string& query, int64_t page, const char* label) {
    return "<a class=\"page\" href=\"/?q=" + url_escape(query) + "&amp;p=" + std::to_string(page) + "\">" + label + "</a>";
}

}  // namespace

void handle_gallery(Service& service, const Request& request, Response& response) {
    const std::string query(request.target.query.value("q"));
    // A missing or malformed "p" gives -1 and so page 1. Clamping before the key is built lets all
    // such requests share one kept answer.
    int64_t page = decimal(request.target.query.value("p"));
    if (page < 1) page = 1;
    if (page > MAX_PAGE) page = MAX_PAGE;
    // The list shows published saves only, the same for everyone: it is kept.
    CacheSlot slot;
    // The page number contains no space, so the key stays unambiguous whatever the query holds.
    // The other gallery handlers use keys that begin with "/", so the kinds cannot collide.
    if (answer_from_cache(service, "gallery " + std::to_string(page) + " " + query, response, slot)) return;
    SearchFilter filter;
    std::string_view rest = query;
    // Splits the query at blanks and control characters; words after the sixteenth are ignored.
    // `end` moves past at least one byte in each round, so the loop finishes.
    while (!rest.empty() && filter.words.size() < MAX_WORDS) {
        std::size_t start = 0;
        while (start < rest.size() && static_cast<unsigned char>(rest[start]) <= ' ') ++start;
        // The cast matters: where char is signed, code page 1251 letters from 0x80 up are negative
        // and would count as blanks.
        std::size_t end = start;
        while (end < rest.size() && static_cast<unsigned char>(rest[end]) > ' ') ++end;
        // The test fails only when nothing but blanks was left at the end of the query.
        if (end > start) filter.words.push_back(fold_case(rest.substr(start, end - start)));
        rest.remove_prefix(end);
    }
    // Page 3 starts at (3 - 1) * 24 = 48 and asks for 25 saves.
    filter.start = (page - 1) * PAGE_SIZE;
    filter.count = PAGE_SIZE + 1;  // one more tells whether there is a next page
    std::vector<SaveRecord> saves;
    if (service.storage.search(filter, saves) != STORE_OK) {
        response.fail(500, msg::SERVER_ERROR);
        return;
    }
    // With 25 saves the last one only proves that a next page exists and is removed; with exactly
    // 24 there is no link onward.
    const bool more = static_cast<int64_t>(saves.size()) > PAGE_SIZE;
    if (more) saves.pop_back();

    std::string html = page_head("Tevrin — сохранения");
    html += "<form method=\"get\" action=\"/\" accept-charset=\"windows-1251\"><input type=\"search\" name=\"q\" "
            "id=\"q\" value=\"" + shown(query) + "\"> <button type=\"submit\">Найти</button></form>\n";
    html += "<div class=\"saves\">\n";
    for (const SaveRecord& s : saves) {
        // Digits only, so it can go into attributes and links without escaping.
        const std::string id = std::to_string(s.id);
        html += "<div class=\"save\" id=\"save-" + id + "\"><a href=\"/save/" + id + "\"><img src=\"/thumb/" + id +
                ".png\" width=\"153\" height=\"96\" alt=\"\"></a>\n<div class=\"name\"><a href=\"/save/" + id + "\">" +
                shown(s.name) + "</a></div>\n<div class=\"meta\"><span class=\"author\">" + shown(s.owner_name) +
                "</span> " + votes_text(s) + " " + tags_text(service, s.id) + "</div></div>\n";
    }
    html += "</div>\n";
    if (saves.empty()) html += "<p class=\"none\">Ничего не найдено.</p>\n";
    html += "<p>";
    if (page > 1) html += page_link(query, page - 1, "← Назад") + " ";
    html += "<span class=\"page-number\">" + std::to_string(page) + "</span>";
    if (more) html += " " + page_link(query, page + 1, "Дальше →");
    html += "</p>\n</body></html>\n";
    response.body = std::move(html);
    response.content_type = HTML;
    // Has to follow the filling of `response`, since that is what gets copied into the cache.
    keep_answer(service, slot, response);
}

void handle_gallery_save(Service& service, const Request& request, Response& response) {
    CacheSlot slot;
    // A hit skips the check of who may see the save. That holds because only pages of published
    // saves are kept, and the generation must still match.
    if (answer_from_cache(service, request.target.path, response, slot)) return;
    SaveRecord s;
    // public_save has already set the error answer when it returns false.
    if (!public_save(service, request, "/save/", "", s, response)) return;
    const std::string id = std::to_string(s.id);
    std::string html = page_head(shown(s.name) + " — Tevrin");
    html += "<h1 class=\"name\">" + shown(s.name) + "</h1>\n<p><img src=\"/thumb/" + id +
            ".png?large=1\" width=\"306\" height=\"192\" alt=\"\"></p>\n<p class=\"meta\">Автор: <span "
            "class=\"author\">" + shown(s.owner_name) + "</span> · Голоса: " + votes_text(s) + " · " +
            tags_text(service, s.id) + "</p>\n<p><a id=\"download\" href=\"/Get.api?Op=save&amp;ID=" + id +
            "\" download=\"save-" + id + ".bin\">Скачать сохранение</a></p>\n</body></html>\n";
    response.body = std::move(html);
    response.content_type = HTML;
    // An owner or moderator may be looking at an unpublished save; keeping that page would show it
    // to everyone who asks next.
    if (s.published) keep_answer(service, slot, response);  // the same page for everyone
}

void handle_gallery_thumb(Service& service, const Request& request, Response& response) {
    // Anything but exactly "1" gives the small picture.
    const int scale = request.target.query.value("large") == "1" ? LARGE_SCALE : THUMB_SCALE;
    CacheSlot slot;
    // The scale is part of the key, since both sizes come from the same path.
    if (answer_from_cache(service, request.target.path + (scale == LARGE_SCALE ? " large" : ""), response, slot))
        return;
    SaveRecord s;
    // Nothing is read from the picture until the save is known to be visible to this request.
    if (!public_save(service, request, "/thumb/", ".png", s, response)) return;
    std::vector<uint8_t> thumb;
    std::string png;
    // Stored bytes that cannot be turned into a PNG are answered like a storage failure, with 500
    // and not 404, because the save itself was found.
    if (service.storage.save_bytes(s.id, SAVE_BYTES_THUMB, thumb) != STORE_OK || !thumb_png(thumb, scale, png)) {
        response.fail(500, msg::SERVER_ERROR);
        return;
    }
    response.body = std::move(png);
    response.content_type = "image/png";
    // As with the page of a save, a picture of an unpublished one is sent to its owner or staff
    // but not kept.
    if (s.published) keep_answer(service, slot, response);
}
