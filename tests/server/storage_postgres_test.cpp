// The PostgreSQL backend's schema: a new database gets the current version, several
// programs opening one new database at once migrate it once, a database newer than the
// program is refused, and the change counter follows the changes of any instance.
#include <gtest/gtest.h>

#include <thread>

#include "generation_changes.h"
#include "postgres_cluster.h"
#include "server/storage.h"
#include "server/storage_postgres_schema.h"

namespace {

// The version is read with plain SQL on the table, past the Storage class, so the checks below do
// not depend on what an opened storage says of itself.
int64_t schema_version(const std::string& conninfo) { return postgres_number(conninfo, "SELECT version FROM tevrin_schema"); }

TEST(PostgresStorage, NewDatabasesAreMigratedOnceAndNewerOnesRefused) {
    PostgresCluster* cluster = shared_postgres();
    ASSERT_TRUE(cluster);
    const std::string db = cluster->create_database("schema1");
    ASSERT_FALSE(db.empty());

    // Thread k writes nothing but opened[k] and errors[k], so the arrays need no lock. They are
    // read after the joins.
    std::unique_ptr<Storage> opened[4];
    std::string errors[4];
    std::thread openers[4];
    // k is captured by value because the loop goes on changing it while the threads already run.
    for (int k = 0; k < 4; ++k) openers[k] = std::thread([&, k] { opened[k] = storage_open_postgres(db, errors[k]); });
    for (std::thread& t : openers) t.join();
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(opened[k]) << errors[k];
    EXPECT_EQ(schema_version(db), POSTGRES_SCHEMA_VERSION);
    ASSERT_EQ(opened[0]->user_add("Alice", "hash", 0), STORE_OK);
    // user_add treats names that differ in case alone as the same, so "aLICE" collides with
    // "Alice". user_find wants the exact spelling, so "alice" finds nothing.
    EXPECT_EQ(opened[1]->user_add("aLICE", "hash", 0), STORE_EXISTS);
    UserRecord user;
    EXPECT_EQ(opened[2]->user_find("alice", user), STORE_NOT_FOUND);
    EXPECT_EQ(opened[2]->user_find("Alice", user), STORE_OK);

    {
        PgPool pool;
        std::string error;
        ASSERT_TRUE(pool.open(db, 1, error)) << error;
        PgConnection c(pool);
        // 99 plays a database written by a later program, which holds as long as
        // POSTGRES_SCHEMA_VERSION stays below it.
        ASSERT_TRUE(c.run("UPDATE tevrin_schema SET version = 99").ok());
    }
    std::string error;
    EXPECT_FALSE(storage_open_postgres(db, error));
    // The text is checked too, as a failed connection would also give a null storage.
    EXPECT_NE(error.find("newer than this program's"), std::string::npos) << error;
}

TEST(PostgresStorage, AnOlderDatabaseIsMigratedWithItsData) {
    PostgresCluster* cluster = shared_postgres();
    ASSERT_TRUE(cluster);
    const std::string db = cluster->create_database("older");
    ASSERT_FALSE(db.empty());
    {
        // A database as schema version 2 left it, with a save and a vote.
        PgPool pool;
        std::string error;
        ASSERT_TRUE(pool.open(db, 1, error)) << error;
        PgConnection c(pool);
        // The last argument stops the migration at version 2, so the rows below may use no table
        // or column that a later version adds.
        ASSERT_TRUE(postgres_migrate(c, error, 2)) << error;
        // The database gives out the ids, so the save finds its owner by name and the vote pairs
        // the single save with ben, which makes exactly one row. "user" is quoted because it is a
        // reserved word in PostgreSQL, and '\\x01' reaches the server as '\x01', one byte in hex
        // form.
        PgResult rows = c.script(
            "INSERT INTO users (name, name_folded, password_hash, role, created) VALUES ('ann', 'ann', 'h', 0, 0),"
            " ('ben', 'ben', 'h', 0, 0);"
            "INSERT INTO saves (owner, name, name_folded, published, data, thumb, created, updated)"
            " SELECT id, 'A', 'a', 1, '\\x01', '\\x02', 5, 5 FROM users WHERE name = 'ann';"
            "INSERT INTO votes (save, \"user\", direction) SELECT s.id, u.id, 1 FROM saves s, users u WHERE u.name = 'ben';");
        ASSERT_TRUE(rows.ok()) << rows.message();
    }
    ASSERT_EQ(schema_version(db), 2);
    std::string error;
    auto s = storage_open_postgres(db, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(schema_version(db), POSTGRES_SCHEMA_VERSION);
    std::vector<SaveRecord> found;
    ASSERT_EQ(s->search(SearchFilter{}, found), STORE_OK);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "A");
    // Ben's vote of direction 1 was stored under version 2 and must still be counted after the
    // migration.
    EXPECT_EQ(found[0].votes_up, 1);
    // What version 3 added works on the old data's database.
    int64_t events = 0;
    EXPECT_EQ(s->throttle_add(1, "ann", 100, 60, events), STORE_OK);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(s->release_put("Linux64", "SSE2", {1, 2, std::string(128, 'a'), {3}}), STORE_OK);
}

TEST(PostgresStorage, AnUnreachableDatabaseIsAClearError) {
    std::string error;
    EXPECT_FALSE(storage_open_postgres("postgresql://tevrin@127.0.0.1:" + std::to_string(free_loopback_port()) + "/none", error));
    // The wording is part of the check, because the null storage alone would not tell a failed
    // connection from a refused schema.
    EXPECT_NE(error.find("cannot connect to PostgreSQL"), std::string::npos) << error;
}

TEST(PostgresStorage, EveryChangeRaisesTheGenerationOtherInstancesRead) {
    PostgresCluster* cluster = shared_postgres();
    ASSERT_TRUE(cluster);
    const std::string db = cluster->create_database("generation");
    ASSERT_FALSE(db.empty());
    std::string error;
    auto writer = storage_open_postgres(db, error);
    ASSERT_TRUE(writer) << error;
    // A second storage on the same database stands for another instance of the service, so what it
    // reads has to come through the database.
    auto reader = storage_open_postgres(db, error);
    ASSERT_TRUE(reader) << error;
    expect_changes_raise_the_generation(*writer, *reader);
}

}  // namespace
