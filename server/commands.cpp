/*
 * Turns the command line into either a running service or one change to the accounts. Both entry
 * points fill an Options through read_options and answer a malformed line with the usage text and
 * status 2; later failures go through fail and give 1. cmd_user hands over to a helper that checks
 * its words, opens the storage and makes a single change, without taking the folder lock.
 * cmd_serve does take the lock, brings the parts up in an order where each needs the earlier ones,
 * sleeps until a signal comes, and stops the daemon before the storage.
 */
#include "server/commands.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "server/accounts.h"
#include "server/data_folder.h"
#include "server/http_daemon.h"
#include "server/register_page.h"
#include "server/release_commands.h"
#include "server/releases.h"
#include "server/storage.h"
#include "server/text_rules.h"

// RELEASE_USAGE_LINES has to expand to string literals, because the whole text is one literal
// joined from its neighbours.
const char* const USAGE =
    "usage: tevrin-server serve [--listen ADDR:PORT] [--data DIR] [--db postgresql://...] [--trusted-proxy ADDR]\n"
    "                          [--connections-per-address N]\n"
    "       tevrin-server user add NAME [--role user|moderator|admin] [--data DIR] [--db URL]   (password on standard input)\n"
    "       tevrin-server user role NAME user|moderator|admin [--data DIR] [--db URL]\n"
    "       tevrin-server user remove NAME [--data DIR] [--db URL]\n"
    RELEASE_USAGE_LINES
    "The data folder defaults to $XDG_DATA_HOME/tevrin-server; serve listens on 127.0.0.1:8080.\n"
    "Without --db the saves are kept in an SQLite file in the data folder; with --db in that\n"
    "PostgreSQL database, which several instances (each with its own data folder) may share.\n";

namespace {

// What read_options found, with the defaults for whatever was not given. For cmd_user words[0] is
// the subcommand and words[1] the user name; cmd_serve accepts no words at all.
struct Options {
    std::string listen = "127.0.0.1:8080";
    std::string data = default_data_folder();
    std::string db;  // a PostgreSQL connection string, or empty for SQLite
    std::string trusted_proxy;
    std::string per_address;  // the limit of connections at once from one address
    std::string role;
    // Set even when the value is empty, so that an empty role is refused as a wrong role and does
    // not count as the default one.
    bool role_given = false;
    std::vector<std::string> words;  // the rest, in order
};

int fail(const std::string& message) {
    std::fprintf(stderr, "tevrin-server: %s\n", message.c_str());
    return 1;
}

int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

// Reads "--data", "--db", for serve "--listen", "--trusted-proxy" and
// "--connections-per-address", and (when allowed) "--role" with their values; every
// other word goes to `words`. False on an unknown option or a missing value.
bool read_options(int argc, char** argv, bool with_listen, bool with_role, Options& o) {
    // argv starts after the command's own name, so index 0 is already an option or a word.
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        const bool serve_option = a == "--listen" || a == "--trusted-proxy" || a == "--connections-per-address";
        // An option that the command does not allow fails this test and then meets the "--" check
        // below, so "serve --role admin" is refused.
        bool takes = (serve_option && with_listen) || a == "--data" || a == "--db" || (a == "--role" && with_role);
        if (takes) {
            if (i + 1 >= argc) return false;
            // The next word is taken as the value whatever it looks like, and ++i keeps it from
            // being read again as an option. When an option is repeated the last value wins.
            std::string v = argv[++i];
            if (a == "--listen") o.listen = v;
            else if (a == "--data") o.data = v;
            else if (a == "--db") o.db = v;
            else if (a == "--trusted-proxy") o.trusted_proxy = v;
            else if (a == "--connections-per-address") o.per_address = v;
            else o.role = v, o.role_given = true;
        } else if (a.rfind("--", 0) == 0) {
            return false;
        } else {
            o.words.push_back(a);
        }
    }
    return true;
}

// Creates the data folder even when a PostgreSQL address is given. It takes no lock, which lets
// the account commands work while a server holds the same folder. On nullptr the reason is in
// `error`.
std::unique_ptr<Storage> open_storage(const Options& o, std::string& error) {
    if (!make_data_folder(o.data, error)) return nullptr;
    return storage_open(o.db, o.data, error);
}

// The first line of standard input, without its line end; asked for without echo on a
// terminal.
bool read_password(std::string& password) {
    // Input from a pipe or a file skips the prompt and the terminal settings, so scripts can
    // supply the password.
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fputs("Password: ", stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        // Only ECHO is cleared; line editing stays on, so backspace still works while typing.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    bool got = static_cast<bool>(std::getline(std::cin, password)) || !password.empty();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The Enter key was not echoed either, so the cursor is still on the prompt's line.
        std::fputs("\n", stderr);
    }
    // Input with CRLF line ends leaves the '\r' behind after getline, and it would otherwise
    // become part of the hashed password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return got;
}

// Needs exactly two words, which cmd_user has checked. Name and role are examined before the
// password is asked for, and the hash is made before the storage is opened, so a refused input
// creates no folder and no database.
int user_add(const Options& o) {
    const std::string& name = o.words[1];
    if (!valid_user_name(name)) return fail("a user name is 1 to 31 characters of A-Z, a-z, 0-9, _ and -");
    int role = o.role_given ? role_from_text(o.role) : ROLE_USER;
    if (role < 0) return fail("the role is user, moderator or admin, not '" + o.role + "'");
    std::string password;
    // An empty line passes here, since a line was read; the length check below refuses it.
    if (!read_password(password)) return fail("no password on standard input");
    if (password.size() < MIN_PASSWORD || password.size() > MAX_PASSWORD)
        return fail("the password must have 6 to 256 bytes");
    std::string error, hash;
    // libsodium has to be initialised before hash_signature uses it; the || keeps that order and
    // skips the hash when the start fails.
    if (!accounts_init() || !hash_signature(request_signature(name, password), hash))
        return fail("cannot hash the password");
    std::unique_ptr<Storage> storage = open_storage(o, error);
    if (!storage) return fail(error);
    int added = storage->user_add(name, hash, role);
    // The storage decides whether the name is free as part of adding it, so there is no separate
    // lookup beforehand that another process could overtake.
    if (added == STORE_EXISTS) return fail("the name '" + name + "' is taken");
    if (added != STORE_OK) return fail("cannot add the user");
    std::fprintf(stderr, "tevrin-server: added %s '%s'\n", role_text(role), name.c_str());
    return 0;
}

// Relies on cmd_user for the three words. The role is checked before the storage is opened, so a
// mistyped one leaves the disk untouched.
int user_role(const Options& o) {
    int role = role_from_text(o.words[2]);
    if (role < 0) return fail("the role is user, moderator or admin, not '" + o.words[2] + "'");
    std::string error;
    std::unique_ptr<Storage> storage = open_storage(o, error);
    if (!storage) return fail(error);
    int set = storage->user_set_role(o.words[1], role);
    if (set == STORE_NOT_FOUND) return fail("no user '" + o.words[1] + "'");
    if (set != STORE_OK) return fail("cannot change the role");
    std::fprintf(stderr, "tevrin-server: '%s' is now %s\n", o.words[1].c_str(), role_text(role));
    return 0;
}

int user_remove(const Options& o) {
    std::string error;
    std::unique_ptr<Storage> storage = open_storage(o, error);
    if (!storage) return fail(error);
    int removed = storage->user_remove(o.words[1]);
    if (removed == STORE_NOT_FOUND) return fail("no user '" + o.words[1] + "'");
    if (removed != STORE_OK) return fail("cannot remove the user");
    std::fprintf(stderr, "tevrin-server: removed '%s' with their saves, tags and votes\n", o.words[1].c_str());
    return 0;
}

}  // namespace

int cmd_user(int argc, char** argv) {
    Options o;
    if (!read_options(argc, argv, false, true, o) || o.words.empty()) return usage();
    const std::string& what = o.words[0];
    if (what == "add" && o.words.size() == 2) return user_add(o);
    // Only "add" takes --role; with any other subcommand it is wrong usage and is not silently
    // ignored. The test therefore stands after "add" and before the rest.
    if (o.role_given) return usage();
    if (what == "role" && o.words.size() == 3) return user_role(o);
    if (what == "remove" && o.words.size() == 2) return user_remove(o);
    return usage();
}

int cmd_serve(int argc, char** argv) {
    Options o;
    if (!read_options(argc, argv, true, false, o) || !o.words.empty()) return usage();
    const std::string& per_address = o.per_address;
    // An empty value passes both tests and leaves the service's own limit in place. At most five
    // digits keeps std::stoul below from throwing: "99999" is accepted, "100000" and "-1" are
    // refused.
    if (per_address.size() > 5 || per_address.find_first_not_of("0123456789") != std::string::npos)
        return fail("--connections-per-address takes a number 0..99999 (0: no limit), not '" + per_address + "'");
    // The signals are taken by sigwait below; blocked before any thread starts, so that
    // every thread inherits the mask and none of them is interrupted.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // A client that closes its connection early then gives a write error in place of a signal that
    // would end the whole process.
    signal(SIGPIPE, SIG_IGN);

    std::string error;
    if (!make_data_folder(o.data, error)) return fail(error);
    // Taken before the storage is opened and the releases are imported, so that a second server on
    // this folder stops here without touching either. The descriptor must stay open while serving,
    // because closing it gives up the lock.
    int lock = lock_data_folder(o.data, error);
    if (lock < 0) return fail(error);
    if (!accounts_init()) return fail("cannot start libsodium");
    std::unique_ptr<Storage> storage = storage_open(o.db, o.data, error);
    if (!storage) return fail(error);
    // Releases an older service kept as files in this data folder join the database.
    std::vector<std::string> report;
    const bool imported = release_import_folder(*storage, o.data, report);
    // Printed before the result is looked at, so that the lines gathered up to a failure are seen
    // too.
    for (const std::string& line : report) std::fprintf(stderr, "tevrin-server: %s\n", line.c_str());
    if (!imported) return fail("cannot take the releases of the data folder into the database");
    Service service(*storage);
    // The settings are filled in before daemon_start, which may begin answering requests at once.
    service.trusted_proxy = o.trusted_proxy;
    if (!o.per_address.empty()) service.connections_per_address = static_cast<unsigned>(std::stoul(o.per_address));
    std::string bound;
    HttpDaemon* daemon = daemon_start(service, o.listen, bound, error);
    if (!daemon) return fail(error);
    std::fprintf(stderr, "tevrin-server: serving http://%s/ with the data in %s\n", bound.c_str(), o.data.c_str());

    int signal_number = 0;
    // Both signals have been blocked since the start, so one that came during the preparations is
    // still pending and ends the wait immediately.
    sigwait(&stop_signals, &signal_number);
    std::fprintf(stderr, "tevrin-server: %s, stopping\n", signal_number == SIGINT ? "interrupted" : "terminated");
    // The daemon works on a service that refers to this storage, so it has to stop first. The lock
    // goes last, so another server can take the folder only once the storage is closed.
    daemon_stop(daemon);
    storage.reset();
    close(lock);
    std::fprintf(stderr, "tevrin-server: stopped\n");
    return 0;
}
