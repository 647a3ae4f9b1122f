// The storage interface on its own, for what the requests cannot show: the schema
// version on disk, a database newer than the program, removals that take everything
// hanging on a user or save, and the change counter another program on the file sees.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "cli_support.h"
#include "generation_changes.h"
#include "server/storage.h"
#include "server/storage_sqlite_schema.h"

namespace {

// The folded name is a plain copy, so callers pass names that are already lower case. The data and
// thumbnail are arbitrary bytes, not a real save.
SaveContent content(const std::string& name, bool published) {
    SaveContent c;
    c.name = name;
    c.name_folded = name;
    c.published = published;
    c.data = {1, 2, 3};
    c.thumb = {4, 5};
    return c;
}

// Reads one number over a connection of its own, or -1 when a step fails. The statement is
// finalized before the close, since sqlite3_close refuses a connection with open statements.
// sqlite3_open creates a missing file, so a wrong path would show up as an empty database.
int sqlite_int(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            value = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return value;
}

TEST(SqliteStorage, NewDatabaseHasTheSchemaVersionAndWal) {
    TempFolder dir;
    std::string error;
    auto storage = storage_open_sqlite(dir / "t.db", error);
    ASSERT_TRUE(storage) << error;
    EXPECT_EQ(sqlite_int(dir / "t.db", "PRAGMA user_version"), SQLITE_SCHEMA_VERSION);
    // SQLite normally removes the -wal file when the last connection closes, so the check has to
    // come while storage is still open.
    EXPECT_TRUE(file_exists(dir / "t.db-wal"));
}

TEST(SqliteStorage, ANewerDatabaseIsRefused) {
    TempFolder dir;
    std::string error;
    // The returned storage is a temporary that is gone after this statement, so the file is closed
    // again before the version is changed below.
    ASSERT_TRUE(storage_open_sqlite(dir / "t.db", error));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "t.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_FALSE(storage_open_sqlite(dir / "t.db", error));
    EXPECT_NE(error.find("schema version 99"), std::string::npos) << error;
    // SQLite creates a missing file but not a missing folder, so this open has to fail.
    EXPECT_FALSE(storage_open_sqlite(dir / "missing-folder/t.db", error));
}

TEST(SqliteStorage, RemovingAUserTakesTheirSavesTagsAndVotes) {
    TempFolder dir;
    std::string error;
    auto s = storage_open_sqlite(dir / "t.db", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->user_add("ann", "h1", 0), STORE_OK);
    ASSERT_EQ(s->user_add("ben", "h2", 0), STORE_OK);
    EXPECT_EQ(s->user_add("ANN", "h3", 0), STORE_EXISTS);
    UserRecord ann, ben;
    ASSERT_EQ(s->user_find("ann", ann), STORE_OK);
    ASSERT_EQ(s->user_find("ben", ben), STORE_OK);
    // ann is passed in again and ann.id is used below, so a lookup that finds nothing has to leave
    // the id as it was.
    EXPECT_EQ(s->user_find("Ann", ann), STORE_NOT_FOUND);
    int64_t a = 0, b = 0;
    ASSERT_EQ(s->save_create(ann.id, content("a", true), a), STORE_OK);
    ASSERT_EQ(s->save_create(ben.id, content("b", true), b), STORE_OK);
    ASSERT_EQ(s->vote_add(b, ann.id, 1), STORE_OK);
    // One vote per user and save: a second one is refused even in the other direction.
    EXPECT_EQ(s->vote_add(b, ann.id, -1), STORE_EXISTS);
    ASSERT_EQ(s->tag_add(b, "t", "t"), STORE_OK);
    ASSERT_EQ(s->tag_vote(b, "t", ann.id, -1, -2), STORE_OK);
    // The same tag on both saves tells the two cases apart after the removal: the one on ann's
    // save goes, the one on ben's stays, which leaves a count of 1.
    ASSERT_EQ(s->tag_add(a, "t", "t"), STORE_OK);

    ASSERT_EQ(s->user_remove("ann"), STORE_OK);
    SaveRecord r;
    EXPECT_EQ(s->save_find(a, r), STORE_NOT_FOUND);
    ASSERT_EQ(s->save_find(b, r), STORE_OK);
    // Ben's save outlives ann, but her vote on it does not, so the count drops from 1 to 0.
    EXPECT_EQ(r.votes_up, 0);
    EXPECT_EQ(sqlite_int(dir / "t.db", "SELECT COUNT(*) FROM tag_votes"), 0);
    EXPECT_EQ(sqlite_int(dir / "t.db", "SELECT COUNT(*) FROM tags"), 1);
    EXPECT_EQ(s->user_remove("ann"), STORE_NOT_FOUND);
    // Ben still exists, so STORE_NOT_FOUND can only mean the save that went with ann.
    EXPECT_EQ(s->vote_add(a, ben.id, 1), STORE_NOT_FOUND);

    // IDs are not given out again, also after the newest save went.
    ASSERT_EQ(s->save_delete(b), STORE_OK);
    int64_t c = 0;
    ASSERT_EQ(s->save_create(ben.id, content("c", false), c), STORE_OK);
    // No saves are left at this point. An ordinary SQLite row id would start again from the
    // highest one present and could repeat an old number, so old links would lead to a new save.
    EXPECT_GT(c, b);
}

TEST(SqliteStorage, AnOlderDatabaseIsMigratedWithItsData) {
    TempFolder dir;
    std::string error;
    {
        // A database as the first schema version left it, with a save and two votes.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "t.db").c_str(), &db), SQLITE_OK);
        // The last argument stops at version 1, so the INSERTs below are limited to the columns of
        // that version.
        ASSERT_TRUE(sqlite_migrate(db, error, 1)) << error;
        // Fixed ids let the votes name their save and users directly. x'41' and x'61' are the
        // bytes of "A" and "a". Ben votes 1 and cat -1, so the migrated save must show one vote up
        // and one down.
        const char* rows =
            "INSERT INTO users (id, name, password_hash, role, created) VALUES (1, 'ann', 'h', 0, 0), (2, 'ben', 'h', 0, 0),"
            " (3, 'cat', 'h', 0, 0);"
            "INSERT INTO saves (id, owner, name, name_folded, published, data, thumb, created, updated)"
            " VALUES (7, 1, x'41', x'61', 1, x'01', x'02', 5, 5);"
            "INSERT INTO votes (save, user, direction) VALUES (7, 2, 1), (7, 3, -1);";
        ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    ASSERT_EQ(sqlite_int(dir / "t.db", "PRAGMA user_version"), 1);
    auto s = storage_open_sqlite(dir / "t.db", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(sqlite_int(dir / "t.db", "PRAGMA user_version"), SQLITE_SCHEMA_VERSION);
    SaveRecord r;
    ASSERT_EQ(s->save_find(7, r), STORE_OK);
    EXPECT_EQ(r.name, "A");
    EXPECT_EQ(r.votes_up, 1);
    EXPECT_EQ(r.votes_down, 1);
    UserRecord ann;
    // The old user rows were written without a folded name, and the lookup by exact name must
    // still find them.
    EXPECT_EQ(s->user_find("ann", ann), STORE_OK);
    // What later versions added works on the old data's database.
    int64_t events = 0;
    EXPECT_EQ(s->throttle_add(1, "ann", 100, 60, events), STORE_OK);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(s->release_put("Linux64", "SSE2", {1, 2, std::string(128, 'a'), {3}}), STORE_OK);
}

TEST(SqliteStorage, EveryChangeRaisesTheGenerationOthersOnTheFileRead) {
    TempFolder dir;
    std::string error;
    auto writer = storage_open_sqlite(dir / "t.db", error);
    ASSERT_TRUE(writer) << error;
    // The reader has a connection of its own, so a counter kept in the writer's memory alone would
    // not pass.
    auto reader = storage_open_sqlite(dir / "t.db", error);  // as the service beside an account command
    ASSERT_TRUE(reader) << error;
    expect_changes_raise_the_generation(*writer, *reader);
}

}  // namespace
