// tevrin-cli fetch URL [OPTIONS]: one request (or a series on one kept connection)
// through the program's own HTTP client, for scripts, tests and bug reports. Prints
// one JSON line per request: {"status": N, "text": "...", "length": N}.
#include <cstdio>
#include <string>
#include <vector>

#include "net/http.h"
#include "net/md5.h"
#include "net/multipart.h"
#include "store/save_file.h"
#include "tools/cli/commands.h"
#include "tools/cli/options.h"
#include "tools/cli/output_files.h"

namespace {

// For --part-file the bytes member first holds the path from the command line, until the option
// handler replaces it with the file's contents.
struct FetchPart {
    std::string name;   // "Field" or "Field:filename"
    std::string bytes;
};

struct FetchSettings {
    std::string proxy;
    std::string user;
    std::string password;
    // Kept apart from the text because an empty password is a valid one: --password "" still sends
    // a hash, while leaving the option out sends none.
    int has_password = 0;
    std::vector<FetchPart> parts;
    int64_t repeat = 1;
    std::string out;
};

// Splits "NAME=VALUE" at the first '='; false when there is none or NAME is empty.
bool split_part(const char* text, FetchPart& part, std::string& error) {
    const std::string arg = text;
    // Only the first '=' separates, so "a=b=c" gives the name "a" and the value "b=c". An empty
    // value, as in "a=", is accepted.
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "'" + arg + "' is not NAME=VALUE";
        return false;
    }
    part.name = arg.substr(0, eq);
    part.bytes = arg.substr(eq + 1);
    return true;
}

// Each handler stores one option value and returns false with the error set when it refuses it.
// Those that end in e.empty() take an empty error string as success, so they rely on being handed
// an empty one.
const Option<FetchSettings> FETCH_OPTIONS[] = {
    {"--proxy", "HOST[:PORT]", "send the request through this HTTP proxy (port 80 when omitted)",
     [](FetchSettings& s, const char* v, std::string& e) {
         s.proxy = v;
         if (s.proxy.empty()) e = "needs a host";
         return e.empty();
     }},
    {"--user", "NAME", "sign the request as this user (a signed GET, or a form with parts)",
     [](FetchSettings& s, const char* v, std::string& e) {
         s.user = v;
         if (s.user.empty()) e = "needs a user name";
         return e.empty();
     }},
    {"--password", "TEXT", "the user's password; the request carries the signature of its MD5 hash",
     [](FetchSettings& s, const char* v, std::string&) {
         s.password = v;
         s.has_password = 1;
         return true;
     }},
    {"--part", "NAME=TEXT", "a form part with this text (NAME may be FIELD:FILENAME); repeatable",
     [](FetchSettings& s, const char* v, std::string& e) {
         FetchPart part;
         if (!split_part(v, part, e)) return false;
         s.parts.push_back(part);
         return true;
     }},
    {"--part-file", "NAME=PATH", "a form part with the bytes of a file; repeatable",
     [](FetchSettings& s, const char* v, std::string& e) {
         FetchPart part;
         if (!split_part(v, part, e)) return false;
         std::vector<uint8_t> bytes;
         // At this point part.bytes is still the path given after the '='.
         if (!read_file_bytes(part.bytes.c_str(), bytes, HTTP_MAX_BODY)) {
             e = "cannot read '" + part.bytes + "'";
             return false;
         }
         // Text parts and file parts go into the same list, so the form keeps the order of the
         // command line.
         part.bytes.assign(bytes.begin(), bytes.end());
         s.parts.push_back(part);
         return true;
     }},
    {"--repeat", "N", "send the same GET N times on one kept connection (default 1)",
     [](FetchSettings& s, const char* v, std::string& e) { return option_int(v, 1, 1000000, s.repeat, e); }},
    {"--out", "FILE", "write the last answer's body to FILE as raw bytes",
     [](FetchSettings& s, const char* v, std::string& e) {
         s.out = v;
         if (s.out.empty()) e = "needs a file name";
         return e.empty();
     }},
};

constexpr const char* FETCH_USAGE = "fetch URL [OPTIONS]";

void print_result(int status, int length) {
    std::printf("{\"status\": %d, \"text\": \"%s\", \"length\": %d}\n", status, http_status_text(status), length);
    // Flushed per line so that a reader on a pipe sees each result of a long series as its request
    // ends.
    std::fflush(stdout);
}

// A signed request or a form: one blocking http_post_form.
std::vector<uint8_t> fetch_form(const std::string& url, const FetchSettings& s, int* status, int* length) {
    // Three parallel arrays with one entry per part. They hold pointers into s.parts, which must
    // therefore stay unchanged until the blocking call returns. The lengths travel separately, so
    // a part may contain zero bytes.
    std::vector<const char*> names, parts;
    std::vector<int> plens;
    for (const FetchPart& p : s.parts) {
        names.push_back(p.name.c_str());
        parts.push_back(p.bytes.data());
        plens.push_back(static_cast<int>(p.bytes.size()));
    }
    // The names carry no count, so a null pointer marks their end.
    names.push_back(nullptr);
    // Filled only when a password was given; otherwise the call below passes null and the array is
    // not read.
    char hash[MD5_HEX_SIZE];
    if (s.has_password) md5_hex(hash, s.password.data(), s.password.size());
    // md5_hex reads a zero length as "up to the terminator": the empty password's hash too.
    return http_post_form(url.c_str(), s.parts.empty() ? nullptr : names.data(), parts.data(), plens.data(),
                          s.user.empty() ? nullptr : s.user.c_str(), s.has_password ? hash : nullptr, status,
                          length);
}

}  // namespace

// Takes the URL first, then the options, and refuses bad combinations before the network is
// started. The exit code is 0 only if every request answered 200 and the optional output file was
// written.
int cmd_fetch(const Args& args) {
    // Help is looked for here because the first argument is otherwise the URL and never reaches
    // parse_options.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        print_options<FetchSettings>(FETCH_USAGE, FETCH_OPTIONS);
        return 0;
    }
    if (args.empty() || args[0].starts_with("-"))
        return usage_error("fetch: needs a URL (see tevrin-cli fetch --help)");
    const std::string url = args[0];
    FetchSettings s;
    std::string error;
    switch (parse_options<FetchSettings>(Args(args.begin() + 1, args.end()), FETCH_OPTIONS, s, error)) {
        case OPTIONS_HELP: print_options<FetchSettings>(FETCH_USAGE, FETCH_OPTIONS); return 0;
        case OPTIONS_BAD: return usage_error("fetch: " + error + " (see tevrin-cli fetch --help)");
        case OPTIONS_OK: break;
    }
    if (s.has_password && s.user.empty()) return usage_error("fetch: --password needs --user");
    const int form = !s.user.empty() || !s.parts.empty();
    // The form path below makes a single http_post_form call and has no loop, so a repeat count
    // could not be honoured.
    if (form && s.repeat > 1) return usage_error("fetch: --repeat sends plain GETs only (no --user or parts)");
    // Checked ahead of the requests so that an unusable output path is reported before anything is
    // sent.
    if (!s.out.empty() && !outputs_check({s.out}, error)) return usage_error("fetch: " + error);

    // Every earlier return lies above this line, so net_start is matched by the one net_stop
    // below.
    net_start(s.proxy.empty() ? nullptr : s.proxy.c_str());
    int all_ok = 1;
    std::vector<uint8_t> body;
    if (form) {
        int status = 0, length = 0;
        body = fetch_form(url, s, &status, &length);
        print_result(status, length);
        all_ok = status == 200;
    } else {
        // One kept record for a series, as the save browser keeps one.
        HttpRequest* kept = nullptr;
        for (int64_t i = 0; i < s.repeat; ++i) {
            int status = 0, length = 0;
            // The first pass hands in null; in a series each later pass hands back the record it
            // got before, and the last argument asks for the connection to be kept.
            HttpRequest* req = http_start(kept, url.c_str(), nullptr, 0, s.repeat > 1);
            if (s.repeat > 1) kept = req;
            // Each pass replaces the body, which is why --out receives the last answer only.
            body = http_finish(req, &status, &length);
            print_result(status, length);
            // One bad answer is remembered: statuses 200, 404, 200 give 1, 0, 0 and so exit code
            // 1.
            all_ok &= status == 200;
        }
        http_close(kept);
    }
    net_stop();
    // The body is written whatever the status was, so an error page can be inspected too; the exit
    // code still reports the bad status.
    if (!s.out.empty() && !outputs_write({{s.out, body}}, error)) {
        print_error("fetch: " + error);
        return 1;
    }
    return all_ok ? 0 : 1;
}
