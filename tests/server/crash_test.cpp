// The service killed with SIGKILL under 50 concurrent uploaders, again and again, and
// restarted each time while the uploaders keep going: afterwards every upload answered
// "OK <id>" is there byte for byte with its name, author and flag, no save shows in part,
// the vote counts agree with the votes, and the database passes its own checks. Once on
// the SQLite file with one server, once on PostgreSQL with two instances of which one at
// a time is killed while the other keeps answering.
//
// The kill moments and the uploaders' choices come from one seed, printed at the start;
// TEVRIN_CRASH_SEED=N runs the same choices again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "client_bytes.h"
#include "crash_ledger.h"
#include "postgres_cluster.h"
#include "raw_http.h"
#include "server/data_folder.h"
#include "server/storage_postgres_schema.h"
#include "server/storage_sqlite_schema.h"
#include "server_process.h"
#include "sim/elements.h"
#include "sim/particles.h"
#include "sim/world.h"
#include "test_worlds.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr int UPLOADERS = 50;
constexpr int USERS = 10;
constexpr int VARIANTS = 64;
#if defined(__SANITIZE_ADDRESS__)
constexpr int KILLS = 4;  // the sanitizer build is several times slower
#else
constexpr int KILLS = 8;
#endif
const std::string ADMIN = "root";

std::string password_of(const std::string& name) { return name + "-secret"; }

// Distinct saves with their thumbnails: the test worlds, each with a row of metal pixels
// that spells the variant's number.
const std::vector<TestWorld>& variants() {
    static std::vector<TestWorld> made;
    if (!made.empty()) return made;
    for (int v = 0; v < VARIANTS; ++v) {
        const std::string base = test_world(v % 3).save;
        world_reset();
        if (base.empty() || save_decode(reinterpret_cast<const uint8_t*>(base.data()), base.size(), 1, 0, 0) != SAVE_OK)
            return made;
        for (int bit = 0; bit < 6; ++bit) {
            const int x = 20 + 4 * bit, y = 20;
            if (pmap_is_particle(particle_map[y][x])) remove_particle(pmap_index(particle_map[y][x]));
            if ((v >> bit) & 1) create_particle(-1, x, y, METL);
        }
        std::vector<uint8_t> save = save_encode(0, 0, SIM_W, SIM_H), thumb = thumb_encode(true);
        made.push_back({std::string(save.begin(), save.end()), std::string(thumb.begin(), thumb.end())});
    }
    world_reset();
    return made;
}

// A free port of 127.0.0.1 below the range the kernel hands out to outgoing connections,
// so that no client of another test takes it while the instance on it is down.
int fixed_port() {
    int low = 32768, high = 0;
    if (FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        if (std::fscanf(f, "%d %d", &low, &high) != 2) low = 32768;
        std::fclose(f);
    }
    if (low < 11000) return free_loopback_port();
    std::mt19937 rng(std::random_device{}());
    for (int tries = 0; tries < 100; ++tries) {
        const int port = low - 10000 + static_cast<int>(rng() % 10000);
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        if (free) return port;
    }
    return free_loopback_port();
}

// One line of a search answer: "ID PUBLISHED UP DOWN AUTHOR NAME".
struct Listed {
    bool published = false;
    int64_t up = 0, down = 0;
    std::string owner, name;
};

bool parse_lines(const std::string& body, std::map<int64_t, Listed>& out, int& lines) {
    std::istringstream in(body);
    std::string line;
    lines = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int64_t id = 0;
        int published = -1;
        Listed l;
        if (!(fields >> id >> published >> l.up >> l.down >> l.owner) || fields.get() != ' ') return false;
        std::getline(fields, l.name);
        l.published = published == 1;
        out[id] = l;
        ++lines;
    }
    return true;
}

// Values of the first column of a query's rows on the SQLite file, or "error: ...".
std::vector<std::string> sqlite_values(sqlite3* db, const char* sql) {
    std::vector<std::string> values;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return {std::string("error: ") + sqlite3_errmsg(db)};
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        values.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
    }
    if (rc != SQLITE_DONE) values.push_back(std::string("error: ") + sqlite3_errmsg(db));
    sqlite3_finalize(s);
    return values;
}

// The same on PostgreSQL: text results of the last statement of `sql`.
std::vector<std::string> pg_values(const std::string& conninfo, const char* sql) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    PGresult* r = PQexec(c, sql);
    std::vector<std::string> values;
    if (PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK) {
        for (int row = 0; row < PQntuples(r); ++row) values.push_back(PQgetvalue(r, row, 0));
    } else {
        values.push_back(std::string("error: ") + PQresultErrorMessage(r));
    }
    PQclear(r);
    PQfinish(c);
    return values;
}

// Rows that break the rules, the same on both backends: saves without their bytes, and
// vote counts of a save that differ from its votes.
constexpr const char* SAVES_WITHOUT_BYTES =
    "SELECT COUNT(*) FROM saves WHERE data IS NULL OR thumb IS NULL OR length(data) = 0 OR length(thumb) = 0";
constexpr const char* COUNTS_OUT_OF_STEP =
    "SELECT COUNT(*) FROM saves s WHERE "
    "s.votes_up <> (SELECT COUNT(*) FROM votes v WHERE v.save = s.id AND v.direction = 1) OR "
    "s.votes_down <> (SELECT COUNT(*) FROM votes v WHERE v.save = s.id AND v.direction = -1)";

class CrashTest : public testing::Test {
protected:
    void SetUp() override {
        const char* given = std::getenv("TEVRIN_CRASH_SEED");
        seed_ = given && *given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
        std::printf("crash test seed %u (TEVRIN_CRASH_SEED=%u makes the same choices)\n", seed_, seed_);
        RecordProperty("seed", std::to_string(seed_));
        const std::vector<TestWorld>& v = variants();
        ASSERT_EQ(v.size(), static_cast<std::size_t>(VARIANTS));
        std::set<std::string> distinct;
        for (const TestWorld& w : v) distinct.insert(w.save + w.thumb);
        ASSERT_EQ(distinct.size(), v.size()) << "the variants must differ";
        ledger_ = std::make_unique<Ledger>(USERS, UPLOADERS, VARIANTS);
    }
    void TearDown() override { stop_uploaders(); }

    // `instances` servers on fixed ports, each with its own data folder and `backend`'s
    // arguments; the accounts made by the account command.
    void start_service(int instances, const std::vector<std::string>& backend) {
        backend_ = backend;
        instances_ = instances;
        for (int i = 0; i < instances; ++i) {
            data_.push_back(dir_ / ("data-" + std::to_string(i)));
            ports_[i] = fixed_port();
        }
        // The first account alone creates the database; the others in parallel.
        ASSERT_EQ(wait_exit(add_account(USERS)), 0) << read_text(dir_ / "accounts.log");
        std::vector<pid_t> adding;
        for (int u = 0; u < USERS; ++u) adding.push_back(add_account(u));
        for (pid_t p : adding) ASSERT_EQ(wait_exit(p), 0) << read_text(dir_ / "accounts.log");
        for (int i = 0; i < instances; ++i) ASSERT_TRUE(start_instance(i)) << servers_[i].log();
    }

    pid_t add_account(int user) {
        const std::string name = user < USERS ? crash_user_name(user) : ADMIN;
        const std::string input = dir_ / ("password-" + name);
        write_text(input, password_of(name) + "\n");
        std::vector<std::string> args = {"user", "add", name, "--role", user < USERS ? "user" : "admin", "--data", data_[0]};
        args.insert(args.end(), backend_.begin(), backend_.end());
        return spawn_server(args, input, dir_ / "accounts.log");
    }

    // Starts instance `i` on its own port, the address the uploaders know (this --listen
    // comes after the one ServerProcess gives, and the last one counts).
    bool start_instance(int i) {
        std::vector<std::string> extra = backend_;
        extra.insert(extra.end(), {"--listen", "127.0.0.1:" + std::to_string(ports_[i])});
        oks_at_start_[i] = oks_[i].load();
        return servers_[i].start(data_[i], dir_ / ("server-" + std::to_string(i) + ".log"), extra);
    }

    void start_uploaders() {
        for (int k = 0; k < UPLOADERS; ++k) uploaders_.emplace_back([this, k] { upload(k); });
    }
    void stop_uploaders() {
        stop_ = true;
        for (std::thread& t : uploaders_) t.join();
        uploaders_.clear();
    }

    // One uploader: its own loopback address (127.0.0.K), its user, its requests in
    // turn to each instance; after a connection error it waits a moment and goes on.
    void upload(int k) {
        std::mt19937 rng(seed_ * 2654435761u + static_cast<unsigned>(k));
        const std::string source = "127.0.0." + std::to_string(2 + k);
        for (int turn = 0; !stop_; ++turn) {
            const int instance = (k + turn) % instances_;
            const Op op = ledger_->next(k, rng);
            RawConnection c(ports_[instance], source.c_str());
            RawAnswer a;
            const bool sent = c.ok() && c.send_bytes(request_bytes(op, ports_[instance]));
            if (sent) a = c.read_answer(30000);
            const int answer = !c.ok() ? ANSWER_NOT_SENT
                               : !a.complete ? ANSWER_NONE
                               : a.status == 200 && a.body.rfind("OK", 0) == 0 ? ANSWER_OK
                                                                               : ANSWER_REFUSED;
            ledger_->record(k, op, answer, a.status == 200 ? a.body : "HTTP " + std::to_string(a.status) + " " + a.body);
            if (answer == ANSWER_OK) ++oks_[instance];
            if (answer == ANSWER_NONE || answer == ANSWER_NOT_SENT) std::this_thread::sleep_for(milliseconds(10 + rng() % 40));
        }
    }

    std::string request_bytes(const Op& op, int port) const {
        const std::string host = "127.0.0.1:" + std::to_string(port), user = crash_user_name(op.user);
        const std::string id = std::to_string(op.save);
        switch (op.kind) {
            case OP_CREATE:
            case OP_RESAVE: {
                const Attempt& a = op.upload;
                const TestWorld& w = variants()[static_cast<std::size_t>(a.variant)];
                std::vector<ClientPart> parts = {{"Name", a.name}, {"Data:save.bin", w.save},
                                                 {"Thumb:thumb.bin", w.thumb},
                                                 {"Publish", a.published ? "Public" : "Private"}};
                if (op.kind == OP_RESAVE) parts.push_back({"ID", id});
                return client_form(host, "/Save.api", parts, user, password_of(user));
            }
            case OP_VOTE:
                return client_form(host, "/Vote.api", {{"ID", id}, {"Action", op.direction > 0 ? "+" : "-"}}, user,
                                   password_of(user));
            case OP_TAG:
            case OP_TAG_VOTE:
                return client_form(host, "/Tag.api?Op=" + std::string(op.kind == OP_TAG ? "добавить"_cp1251 : "голос"_cp1251),
                                   {{"ID", id}, {"Tag", op.tag}}, user, password_of(user));
        }
        return "";
    }

    // Waits until instance `i` has answered `more` uploads "OK" after `since`.
    bool answered(int i, int since, int more, int seconds) {
        const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
        while (oks_[i] < since + more)
            if (Clock::now() > end) return false;
            else std::this_thread::sleep_for(milliseconds(5));
        return true;
    }

    // The kills: each round waits until every instance answers uploads again, waits a
    // random moment, kills one instance, checks the database as the kill left it, and
    // starts the instance again on its port. After the last kill the instance stays
    // down; `victim_` names it.
    void kill_rounds(const std::function<void()>& check_database) {
        std::mt19937 rng(seed_);
        const int n = instances_;
        for (int round = 0; round < KILLS; ++round) {
            // Mostly while uploads are being stored, now and then while most of the first
            // requests after the start are still being signed in.
            const int uploads = rng() % 4 ? 20 : 1;
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE(answered(i, oks_at_start_[i], uploads, 60)) << "instance " << i << " answers no upload";
            const int wait_ms = static_cast<int>(rng() % 1500);
            std::this_thread::sleep_for(milliseconds(wait_ms));
            victim_ = n == 1 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n));
            servers_[victim_].stop(SIGKILL);
            std::printf("round %d: instance %d killed %d ms after %d answers OK since its start (%d in all)\n", round,
                        victim_, wait_ms, uploads, oks_total());
            if (n > 1) {
                // The other instance keeps answering while this one is down.
                const int other = (victim_ + 1) % n;
                ASSERT_TRUE(answered(other, oks_[other], 5, 30)) << "instance " << other << " stopped answering";
            } else {
                std::this_thread::sleep_for(milliseconds(rng() % 300));
            }
            check_database();
            if (round + 1 == KILLS) return;
            // A kill leaves no lock or file that keeps the server from starting again.
            ASSERT_TRUE(start_instance(victim_)) << servers_[victim_].log();
        }
    }

    int oks_total() {
        int total = 0;
        for (const std::atomic<int>& o : oks_) total += o;
        return total;
    }

    // A request of the checks (all of them reads), signed by `user` when given, to the
    // instances in turn. A connection refused or closed before any answer is asked
    // again a few times, as a client would: the checkers ask at once from one address,
    // and on a loaded machine the service may still count connections it has answered
    // and not yet freed against that address's limit, and close the next one unread.
    // An answer that arrived, whatever it says, and a server that stays silent are
    // taken as they are.
    RawAnswer ask(const std::string& path, const std::vector<ClientPart>& parts = {}, const std::string& user = "") {
        RawAnswer a;
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (attempt) {
                ++asked_again_;
                std::this_thread::sleep_for(milliseconds(100 * attempt));
            }
            const int port = ports_[asked_++ % static_cast<unsigned>(instances_)];
            const std::string host = "127.0.0.1:" + std::to_string(port);
            const std::string bytes = parts.empty() ? client_get(host, path, user, password_of(user))
                                                    : client_form(host, path, parts, user, password_of(user));
            RawConnection c(port);
            const bool sent = c.ok() && c.send_bytes(bytes);
            a = sent ? c.read_answer() : RawAnswer{};
            if (a.status != 0 || !a.head.empty() || (sent && !c.closed_by_server(0))) return a;
        }
        return a;
    }

    // Every page of a search; false when an answer is missing or unreadable.
    bool list(const std::string& query, const std::string& user, std::map<int64_t, Listed>& out) {
        for (int start = 0;; start += 100) {
            RawAnswer a = ask("/Search.api?Start=" + std::to_string(start) + "&Count=100&Query=" + client_encoded(query),
                              {}, user);
            int lines = 0;
            if (!a.complete || a.status != 200 || !parse_lines(a.body, out, lines)) return false;
            if (lines < 100) return true;
        }
    }

    // What the service shows against what the uploaders were told.
    void check_service() {
        const Ledger& books = *ledger_;
        // Every save, private ones too, from each user's list as the administrator sees it.
        std::map<int64_t, Listed> all;
        for (int u = 0; u < USERS; ++u) {
            std::map<int64_t, Listed> own;
            ASSERT_TRUE(list("user:" + crash_user_name(u) + " sort:date", ADMIN, own));
            for (const auto& [id, l] : own) EXPECT_EQ(l.owner, crash_user_name(u)) << id;
            all.insert(own.begin(), own.end());
        }
        std::vector<std::string> problems;
        std::mutex problems_mutex;
        auto problem = [&](const std::string& text) {
            std::lock_guard<std::mutex> lock(problems_mutex);
            if (problems.size() < 40) problems.push_back(text);
        };
        // Each save shown is one whole upload: the one its name names, with that upload's
        // owner, flag, save bytes and thumbnail; a save answered "OK" is its last upload
        // answered "OK" (or the one re-save after it that got no answer).
        std::vector<std::pair<int64_t, Listed>> shown(all.begin(), all.end());
        std::atomic<std::size_t> next{0};
        auto check_shown = [&] {
            for (std::size_t k; (k = next++) < shown.size();) {
                const auto& [id, l] = shown[k];
                const std::string at = "save " + std::to_string(id) + " '" + l.name + "': ";
                const int which = books.attempt_named(l.name);
                if (which < 0) {
                    problem(at + "no upload had this name");
                    continue;
                }
                const Attempt& a = books.attempts()[static_cast<std::size_t>(which)];
                if (crash_user_name(a.user) != l.owner || a.published != l.published)
                    problem(at + "author or flag differ from its upload");
                auto known = books.saves().find(id);
                if (known != books.saves().end()) {
                    const KnownSave& s = known->second;
                    if (which != s.confirmed && which != s.in_doubt)
                        problem(at + "not the upload last answered OK ('" +
                                books.attempts()[static_cast<std::size_t>(s.confirmed)].name + "')");
                    if (l.up < s.up || l.up > s.up + s.up_unanswered || l.down < s.down ||
                        l.down > s.down + s.down_unanswered)
                        problem(at + "votes " + std::to_string(l.up) + "/" + std::to_string(l.down) + ", answered OK " +
                                std::to_string(s.up) + "/" + std::to_string(s.down));
                } else if (!books.unanswered_creates().count(which) || l.up || l.down) {
                    problem(at + "neither answered OK nor left without an answer");
                }
                const TestWorld& w = variants()[static_cast<std::size_t>(a.variant)];
                for (const char* op : {"save", "thumb"}) {
                    RawAnswer got = ask("/Get.api?Op=" + std::string(op) + "&ID=" + std::to_string(id), {}, ADMIN);
                    if (!got.complete || got.status != 200 || got.body != (op[0] == 's' ? w.save : w.thumb))
                        problem(at + op + " not its upload's bytes (HTTP " + std::to_string(got.status) + ", " +
                                std::to_string(got.body.size()) + " bytes)");
                }
            }
        };
        std::vector<std::thread> checkers;
        for (int t = 0; t < 8; ++t) checkers.emplace_back(check_shown);
        for (std::thread& t : checkers) t.join();

        // Nothing answered "OK" is missing; its tags are there.
        for (const auto& [id, s] : books.saves()) {
            if (!all.count(id)) problem("save " + std::to_string(id) + " answered OK is gone");
            if (s.tags.empty() && s.tags_unanswered.empty()) continue;
            RawAnswer got = ask("/Tags.api", {{"ID", std::to_string(id)}}, ADMIN);
            std::set<std::string> tags;
            std::istringstream words(got.body);
            for (std::string t; words >> t;) tags.insert(t);
            for (const std::string& t : s.tags)
                if (!tags.count(t)) problem("save " + std::to_string(id) + " lost its tag " + t);
            std::set<std::string> allowed(s.tags.begin(), s.tags.end());
            allowed.insert(s.tags_unanswered.begin(), s.tags_unanswered.end());
            for (const std::string& t : tags)
                if (!allowed.count(t)) problem("save " + std::to_string(id) + " has a tag never added: " + t);
        }
        // Anyone's search lists exactly the published saves, as the administrator sees them.
        std::map<int64_t, Listed> open;
        ASSERT_TRUE(list("sort:date", "", open));
        for (const auto& [id, l] : all)
            if (l.published && !open.count(id)) problem("published save " + std::to_string(id) + " not in searches");
        for (const auto& [id, l] : open)
            if (!all.count(id) || !all[id].published || all[id].name != l.name || all[id].up != l.up)
                problem("search lists " + std::to_string(id) + " '" + l.name + "' unlike its owner's list");
        // Every other ID answers nothing at all.
        const int64_t last = all.empty() ? 0 : all.rbegin()->first;
        for (int64_t id = 1; id <= last + 20; ++id) {
            if (all.count(id)) continue;
            RawAnswer got = ask("/Get.api?Op=save&ID=" + std::to_string(id), {}, ADMIN);
            if (got.status != 404) problem("ID " + std::to_string(id) + " answers HTTP " + std::to_string(got.status));
        }
        std::printf("%zu saves shown (%zu answered OK, %zu uploads without an answer), %d re-saves OK, "
                    "%d answers OK, %d without an answer, %d not sent; %d checks asked again\n",
                    all.size(), books.saves().size(), books.unanswered_creates().size(), books.resaves_ok(),
                    books.answers(ANSWER_OK), books.answers(ANSWER_NONE), books.answers(ANSWER_NOT_SENT),
                    asked_again_.load());
        EXPECT_GE(books.saves().size(), 40u) << "too few uploads to tell anything";
        EXPECT_GT(books.resaves_ok(), 0);
        for (const std::string& p : problems) ADD_FAILURE() << p;
    }

    // The whole run: uploads, kills, the database's own check while the last victim is
    // down, then that instance starts again and the service's state is checked.
    void crash_and_check(const std::function<void()>& check_database) {
        start_uploaders();
        kill_rounds(check_database);
        stop_uploaders();
        for (const std::string& f : ledger_->faults()) ADD_FAILURE() << f;
        EXPECT_EQ(ledger_->fault_count(), 0);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(start_instance(victim_)) << servers_[victim_].log();
        check_service();
        for (int i = 0; i < instances_; ++i) EXPECT_EQ(servers_[i].stop(SIGTERM), 0) << servers_[i].log();
    }

    unsigned seed_ = 0;
    TempFolder dir_;
    std::vector<std::string> data_;
    std::vector<std::string> backend_;
    ServerProcess servers_[2];
    int instances_ = 0;
    int ports_[2] = {};
    std::atomic<int> oks_[2] = {};
    int oks_at_start_[2] = {};
    int victim_ = 0;
    std::unique_ptr<Ledger> ledger_;
    std::vector<std::thread> uploaders_;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned> asked_{0};
    std::atomic<int> asked_again_{0};
};

TEST_F(CrashTest, SqliteKilledUnderUploadsLosesNothingAndStaysWhole) {
    start_service(1, {});
    ASSERT_FALSE(HasFatalFailure());
    crash_and_check([this] {
        // The file as the killed server left it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((data_[0] + "/" + DATABASE_FILE).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite_values(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        EXPECT_EQ(sqlite_values(db, "PRAGMA foreign_key_check"), std::vector<std::string>{});
        EXPECT_EQ(sqlite_values(db, SAVES_WITHOUT_BYTES), std::vector<std::string>{"0"});
        EXPECT_EQ(sqlite_values(db, COUNTS_OUT_OF_STEP), std::vector<std::string>{"0"});
        sqlite3_close(db);
    });
}

TEST_F(CrashTest, PostgresInstanceKilledUnderUploadsLosesNothingWhileTheOtherServes) {
    PostgresCluster cluster;
    ASSERT_TRUE(cluster.start(true)) << "initdb or postgres failed (make test installs PostgreSQL)";
    const std::string db = cluster.create_database("crash");
    ASSERT_FALSE(db.empty());
    start_service(2, {"--db", db});
    ASSERT_FALSE(HasFatalFailure());
    crash_and_check([&db] {
        // The killed instance leaves no transaction open behind it (the other one's last
        // only milliseconds).
        const char* stale_transactions =
            "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND state LIKE 'idle in%' "
            "AND state_change < now() - interval '2 seconds'";
        const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
        bool none = false;
        while (!(none = pg_values(db, stale_transactions) == std::vector<std::string>{"0"}) && Clock::now() < end)
            std::this_thread::sleep_for(milliseconds(100));
        EXPECT_TRUE(none) << "a transaction stays open";
        EXPECT_EQ(pg_values(db, SAVES_WITHOUT_BYTES), std::vector<std::string>{"0"});
        EXPECT_EQ(pg_values(db, COUNTS_OUT_OF_STEP), std::vector<std::string>{"0"});
        EXPECT_EQ(pg_values(db, "SELECT COUNT(*) FROM tags t LEFT JOIN saves s ON s.id = t.save WHERE s.id IS NULL"),
                  std::vector<std::string>{"0"});
        // Every b-tree index agrees with its table.
        EXPECT_EQ(pg_values(db,
                            "SET client_min_messages = warning; CREATE EXTENSION IF NOT EXISTS amcheck; "
                            "SELECT COUNT(bt_index_check(c.oid, true)) >= 5 FROM pg_index i "
                            "JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_am m ON m.oid = c.relam "
                            "WHERE m.amname = 'btree' AND c.relnamespace = 'public'::regnamespace"),
                  std::vector<std::string>{"t"});
    });
}

// A server killed at a random moment of its first start (the lock taken, the schema
// being made, the socket opened) starts again on the same data and serves, with the
// whole schema: on a new SQLite file and on a new PostgreSQL database each time.
TEST_F(CrashTest, KilledWhileMakingItsDatabaseStartsAgain) {
    PostgresCluster cluster;
    ASSERT_TRUE(cluster.start(true)) << "initdb or postgres failed (make test installs PostgreSQL)";
    std::mt19937 rng(seed_);
    constexpr int ROUNDS = 8;
    int at_kill[3] = {};  // no schema yet, part way (an older version), whole
    for (int round = 0; round < 2 * ROUNDS; ++round) {
        const bool postgres = round >= ROUNDS;
        const std::string data = dir_ / ("start-" + std::to_string(round));
        std::vector<std::string> extra;
        if (postgres) extra = {"--db", cluster.create_database("start" + std::to_string(round))};
        ASSERT_FALSE(postgres && extra[1].empty());
        std::vector<std::string> args = {"serve", "--listen", "127.0.0.1:0", "--data", data};
        args.insert(args.end(), extra.begin(), extra.end());
        const pid_t first = spawn_server(args, "", dir_ / "start.log");
        ASSERT_GT(first, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 60000));
        kill(first, SIGKILL);
        wait_exit(first);

        std::vector<std::string> version =
            postgres ? pg_values(extra[1], "SELECT version FROM tevrin_schema") : std::vector<std::string>{};
        if (!postgres) {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2((data + "/" + DATABASE_FILE).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
                version = sqlite_values(db, "PRAGMA user_version");
            sqlite3_close(db);
        }
        const int current = postgres ? POSTGRES_SCHEMA_VERSION : SQLITE_SCHEMA_VERSION;
        const bool read = version.size() == 1 && version[0].rfind("error", 0) != 0;
        ++at_kill[!read || version[0] == "0" ? 0 : version[0] == std::to_string(current) ? 2 : 1];

        ServerProcess again;
        ASSERT_TRUE(again.start(data, dir_ / "start.log", extra)) << again.log();
        EXPECT_EQ(raw_exchange(again.port(), client_get(again.host(), "/Search.api")).status, 200);
        EXPECT_EQ(again.stop(SIGTERM), 0);
        if (postgres) {
            EXPECT_EQ(pg_values(extra[1], "SELECT version FROM tevrin_schema"),
                      std::vector<std::string>{std::to_string(POSTGRES_SCHEMA_VERSION)});
        } else {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2((data + "/" + DATABASE_FILE).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            EXPECT_EQ(sqlite_values(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
            EXPECT_EQ(sqlite_values(db, "PRAGMA user_version"),
                      std::vector<std::string>{std::to_string(SQLITE_SCHEMA_VERSION)});
            sqlite3_close(db);
        }
    }
    std::printf("at the kills: %d times no schema yet, %d part way, %d whole\n", at_kill[0], at_kill[1], at_kill[2]);
}

}  // namespace
