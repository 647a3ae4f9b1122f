// What every instance of the service shares through its storage, on both backends: the
// counters of the sign-in and registration limits (windows, clearing, pruning, and
// counts from two programs at once adding up) and the published releases.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>

#include <thread>

#include "postgres_cluster.h"
#include "server/storage.h"
#include "server/throttle.h"

namespace {

// One row per backend. The string that create returns is handed unchanged to open and
// throttle_rows: a file path for SQLite, a connection string for PostgreSQL. An empty string means
// that no database could be made.
struct StorageBackend {
    const char* name;
    // A new empty database for a test whose files go into `dir`.
    std::string (*create)(const TempFolder& dir);
    std::unique_ptr<Storage> (*open)(const std::string& location, std::string& error);
    // The number of rows of the throttles table, read past the storage.
    int64_t (*throttle_rows)(const std::string& location);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StorageBackend. Without it a failing test would print the raw bytes of the struct.
void PrintTo(const StorageBackend& b, std::ostream* os) { *os << b.name; }

// Counts over a connection of its own. A failure at any step leaves -1, which no expected count
// equals. Finalizing and closing run on the failure paths too: SQLite accepts a null statement,
// and a handle whose open failed still has to be closed.
int64_t sqlite_rows(const std::string& path) {
    sqlite3* db = nullptr;
    int64_t rows = -1;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM throttles", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        rows = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

int64_t postgres_rows(const std::string& conninfo) { return postgres_number(conninfo, "SELECT COUNT(*) FROM throttles"); }

// The lambdas capture nothing, which is what lets them convert to the plain function pointers of
// the struct.
const StorageBackend STORAGE_BACKENDS[] = {
    {"sqlite", [](const TempFolder& dir) { return std::string(dir / "t.db"); }, storage_open_sqlite, sqlite_rows},
    {"postgres",
     [](const TempFolder&) {
         PostgresCluster* cluster = shared_postgres();
         // Without a cluster the location is empty, and SetUp then fails with "no database" before
         // anything is opened.
         return cluster ? cluster->create_database("shared") : std::string();
     },
     storage_open_postgres, postgres_rows},
};

class SharedStorage : public testing::TestWithParam<StorageBackend> {
protected:
    void SetUp() override {
        // sodium_init gives 0 the first time and 1 when the library is already set up, as for
        // later tests in one process; only a negative value is a failure.
        ASSERT_GE(sodium_init(), 0);
        location_ = GetParam().create(dir_);
        ASSERT_FALSE(location_.empty()) << "no database";
        a_ = open();
        b_ = open();
        ASSERT_TRUE(a_ && b_);
    }
    // A fatal ASSERT cannot be used in a function that returns a value, so a failure is recorded
    // here and the null pointer is caught by SetUp.
    std::unique_ptr<Storage> open() {
        std::string error;
        std::unique_ptr<Storage> s = GetParam().open(location_, error);
        EXPECT_TRUE(s) << error;
        return s;
    }
    int64_t count(Storage& s, int kind, const std::string& key, int64_t now) {
        // Starting at -1 keeps a call that never sets the number from passing as a count of 0.
        int64_t events = -1;
        EXPECT_EQ(s.throttle_count(kind, key, now, events), STORE_OK);
        return events;
    }
    int64_t add(Storage& s, int kind, const std::string& key, int64_t now, int64_t window) {
        int64_t events = -1;
        EXPECT_EQ(s.throttle_add(kind, key, now, window, events), STORE_OK);
        return events;
    }

    TempFolder dir_;
    std::string location_;
    // Declared after dir_, so both storages are destroyed before the folder object that holds the
    // SQLite file.
    std::unique_ptr<Storage> a_, b_;  // two programs on one database
};

TEST_P(SharedStorage, ThrottleWindowsCountPerKindAndKey) {
    // The length 4 is given because a plain literal would end at the zero byte. A storage that cut
    // the key there or refused bytes that are not UTF-8 would fail below.
    const std::string name = "bob", other = std::string("b\0b\xFF", 4);  // keys are bytes
    EXPECT_EQ(count(*a_, 1, name, 1000), 0);
    EXPECT_EQ(add(*a_, 1, name, 1000, 60), 1);
    // The second event does not prolong the window: it runs from 1000 to 1060, so 1059 still
    // counts 2 and 1060 counts 0.
    EXPECT_EQ(add(*b_, 1, name, 1030, 60), 2);  // the window of the first event
    EXPECT_EQ(count(*b_, 1, name, 1059), 2);
    EXPECT_EQ(count(*a_, 2, name, 1010), 0);  // another kind
    EXPECT_EQ(count(*a_, 1, other, 1010), 0);
    EXPECT_EQ(add(*a_, 1, other, 1010, 60), 1);
    // The window ends 60 s after its first event; the next event starts a new one.
    EXPECT_EQ(count(*a_, 1, name, 1060), 0);
    // This starts a window from 1060 to 1120, which is why 1119 still counts 1.
    EXPECT_EQ(add(*b_, 1, name, 1060, 60), 1);
    EXPECT_EQ(count(*a_, 1, name, 1119), 1);
    EXPECT_EQ(b_->throttle_clear(1, name), STORE_OK);
    // 1061 lies inside the window begun at 1060, so the 0 comes from the clearing and not from
    // time running out. The other key's window lasts until 1070 and keeps its event.
    EXPECT_EQ(count(*a_, 1, name, 1061), 0);
    EXPECT_EQ(count(*a_, 1, other, 1061), 1);
    // Clearing a key that has no row is a success, not STORE_NOT_FOUND.
    EXPECT_EQ(b_->throttle_clear(1, "nobody"), STORE_OK);
}

TEST_P(SharedStorage, PruningDropsOnlyEndedWindows) {
    // Key k has its window from 1000 + k to 1060 + k, so the ends are spread over 1060 to 1109.
    for (int k = 0; k < 50; ++k) add(*a_, 2, "192.0.2." + std::to_string(k), 1000 + k, 60);
    // The same address as k = 1 under another kind needs a row of its own, which makes 50 + 1 =
    // 51. Its window ends at 4600.
    add(*a_, 3, "192.0.2.1", 1000, 3600);
    EXPECT_EQ(GetParam().throttle_rows(location_), 51);
    // At 1070 the windows that started at 1010 or before have ended.
    ASSERT_EQ(b_->throttle_prune(1070), STORE_OK);
    // Keys 0 to 10 ended at 1060 to 1070, so 11 rows go and 51 - 11 = 40 stay. Key 11 ends at 1071
    // and is the first one kept.
    EXPECT_EQ(GetParam().throttle_rows(location_), 40);
    EXPECT_EQ(count(*a_, 2, "192.0.2.11", 1070), 1);
    EXPECT_EQ(count(*a_, 3, "192.0.2.1", 1070), 1);
    ASSERT_EQ(a_->throttle_prune(5000), STORE_OK);
    EXPECT_EQ(GetParam().throttle_rows(location_), 0);
}

TEST_P(SharedStorage, CountsFromTwoProgramsAtOnceAddUp) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Odd threads use a_ and even ones b_, so four threads share each storage object while
            // two objects compete for one row.
            Storage& s = t % 2 ? *a_ : *b_;
            for (int k = 0; k < 25; ++k) {
                int64_t events = 0;
                EXPECT_EQ(s.throttle_add(1, "alice", 1000, 60, events), STORE_OK);
            }
        });
    for (std::thread& t : threads) t.join();
    // 8 threads of 25 events make 200. Reading the old count and writing it back in separate,
    // unprotected steps would lose some and end lower.
    EXPECT_EQ(count(*a_, 1, "alice", 1001), 200);
}

TEST_P(SharedStorage, TheThrottleCountsThroughTheStorage) {
    Throttle by_name(*a_, THROTTLE_LOGIN_NAME, 5, 60);
    Throttle elsewhere(*b_, THROTTLE_LOGIN_NAME, 5, 60);
    // The name and the 301-character one below agree in their first 300 characters, so a key cut
    // to a fixed length would mix their counts.
    const std::string long_name(300, 'x');
    for (int k = 0; k < 3; ++k) by_name.add(long_name, 1000);
    for (int k = 0; k < 2; ++k) elsewhere.add(long_name, 1001);
    int64_t events = 0;
    ASSERT_TRUE(elsewhere.count(long_name, 1002, events));
    EXPECT_EQ(events, 5);
    // 3 events through one storage and 2 through the other make 5, and 5 is already over: the
    // limit is reached at the number itself, not one past it.
    EXPECT_TRUE(elsewhere.over(events));
    ASSERT_TRUE(by_name.count(std::string(301, 'x'), 1002, events));  // a digest of its own
    EXPECT_EQ(events, 0);
    by_name.clear(long_name);
    ASSERT_TRUE(elsewhere.count(long_name, 1002, events));
    EXPECT_EQ(events, 0);
}

TEST_P(SharedStorage, ReleasesAreReplacedPerArchitecture) {
    int major = -1, minor = -1;
    EXPECT_EQ(a_->release_newest(major, minor), STORE_NOT_FOUND);
    Release r;
    EXPECT_EQ(a_->release_get("Linux64", "SSE2", true, r), STORE_NOT_FOUND);
    const Release first = {41, 4, std::string(128, 'a'), {0, 1, 2, 255}};
    ASSERT_EQ(a_->release_put("Linux64", "SSE2", first), STORE_OK);
    // Stored through the other instance and for another architecture, yet release_newest has to
    // take it into account.
    ASSERT_EQ(b_->release_put("Windows32", "SSE", {41, 10, std::string(128, 'b'), {9}}), STORE_OK);
    ASSERT_EQ(b_->release_get("Linux64", "SSE2", true, r), STORE_OK);
    EXPECT_EQ(r.major, 41);
    EXPECT_EQ(r.minor, 4);
    EXPECT_EQ(r.signature, first.signature);
    EXPECT_EQ(r.payload, first.payload);
    ASSERT_EQ(b_->release_get("Linux64", "SSE2", false, r), STORE_OK);
    EXPECT_EQ(r.signature, first.signature);
    // r still held the payload of the call before, so an empty one shows that asking without the
    // payload also clears what was there.
    EXPECT_TRUE(r.payload.empty());
    EXPECT_EQ(a_->release_get("Linux64", "AVX", true, r), STORE_NOT_FOUND);
    // 41.10 is newer than 41.4: numbers, not text.
    ASSERT_EQ(a_->release_newest(major, minor), STORE_OK);
    // Both numbers are checked at once: 41 * 1000 + 10 = 41010. Compared as text, "41.4" would
    // come after "41.10".
    EXPECT_EQ(major * 1000 + minor, 41010);

    // The same system and architecture as the first release, so this replaces it; the new payload
    // is shorter, and nothing of the old one may remain.
    ASSERT_EQ(b_->release_put("Linux64", "SSE2", {42, 0, std::string(128, 'c'), {7, 7}}), STORE_OK);
    ASSERT_EQ(a_->release_get("Linux64", "SSE2", true, r), STORE_OK);
    EXPECT_EQ(r.major, 42);
    EXPECT_EQ(r.payload, (std::vector<uint8_t>{7, 7}));
    ASSERT_EQ(a_->release_newest(major, minor), STORE_OK);
    EXPECT_EQ(major * 1000 + minor, 42000);
}

// The name becomes part of the test's name, where GoogleTest allows letters, digits and
// underscores but no spaces or dashes.
std::string storage_backend_name(const testing::TestParamInfo<StorageBackend>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Backends, SharedStorage, testing::ValuesIn(STORAGE_BACKENDS), storage_backend_name);

}  // namespace
