#include "server/storage_sqlite_schema.h"

#include <string>

namespace {

// MIGRATIONS[k] brings version k to k + 1. Names and tags are blobs: they are code page
// 1251 bytes, not UTF-8. Deleting a user or a save takes everything hanging on it.
constexpr const char* MIGRATIONS[] = {
    R"sql(
CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    role INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL
);
CREATE TABLE saves (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    owner INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    name BLOB NOT NULL,
    name_folded BLOB NOT NULL,
    published INTEGER NOT NULL,
    data BLOB NOT NULL,
    thumb BLOB NOT NULL,
    created INTEGER NOT NULL,
    updated INTEGER NOT NULL
);
CREATE INDEX saves_by_owner ON saves(owner);
CREATE INDEX saves_by_date ON saves(published, updated);
CREATE TABLE votes (
    save INTEGER NOT NULL REFERENCES saves(id) ON DELETE CASCADE,
    user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    direction INTEGER NOT NULL CHECK (direction IN (-1, 1)),
    PRIMARY KEY (save, user)
) WITHOUT ROWID;
CREATE INDEX votes_by_user ON votes(user);
CREATE TABLE tags (
    id INTEGER PRIMARY KEY,
    save INTEGER NOT NULL REFERENCES saves(id) ON DELETE CASCADE,
    tag BLOB NOT NULL,
    tag_folded BLOB NOT NULL,
    UNIQUE (save, tag_folded)
);
CREATE INDEX tags_by_text ON tags(tag_folded);
CREATE TABLE tag_votes (
    tag INTEGER NOT NULL REFERENCES tags(id) ON DELETE CASCADE,
    user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    direction INTEGER NOT NULL CHECK (direction IN (-1, 1)),
    PRIMARY KEY (tag, user)
) WITHOUT ROWID;
CREATE INDEX tag_votes_by_user ON tag_votes(user);
)sql",
    // 2: vote counts kept in the save's row by triggers (also when a cascade removes
    // votes), so that ordering by score reads an index instead of counting every save.
    R"sql(
ALTER TABLE saves ADD COLUMN votes_up INTEGER NOT NULL DEFAULT 0;
ALTER TABLE saves ADD COLUMN votes_down INTEGER NOT NULL DEFAULT 0;
UPDATE saves SET
    votes_up = (SELECT COUNT(*) FROM votes v WHERE v.save = saves.id AND v.direction = 1),
    votes_down = (SELECT COUNT(*) FROM votes v WHERE v.save = saves.id AND v.direction = -1);
CREATE TRIGGER votes_counted AFTER INSERT ON votes BEGIN
    UPDATE saves SET votes_up = votes_up + (NEW.direction = 1), votes_down = votes_down + (NEW.direction = -1)
    WHERE id = NEW.save;
END;
CREATE TRIGGER votes_uncounted AFTER DELETE ON votes BEGIN
    UPDATE saves SET votes_up = votes_up - (OLD.direction = 1), votes_down = votes_down - (OLD.direction = -1)
    WHERE id = OLD.save;
END;
DROP INDEX saves_by_date;
CREATE INDEX saves_by_date ON saves(published, updated DESC, id DESC);
CREATE INDEX saves_by_score ON saves(published, (votes_up - votes_down) DESC, updated DESC, id DESC);
)sql",
    // 3: what every instance of the service shares: the counters of failed sign-ins and
    // registrations (a row per kind and key, its window's end and events), and the
    // releases for the updater.
    R"sql(
CREATE TABLE throttles (
    kind INTEGER NOT NULL,
    key BLOB NOT NULL,
    window_end INTEGER NOT NULL,
    events INTEGER NOT NULL,
    PRIMARY KEY (kind, key)
) WITHOUT ROWID;
CREATE INDEX throttles_by_end ON throttles(window_end);
CREATE TABLE releases (
    architecture TEXT NOT NULL,
    instruction_set TEXT NOT NULL,
    major INTEGER NOT NULL,
    minor INTEGER NOT NULL,
    signature TEXT NOT NULL,
    payload BLOB NOT NULL,
    PRIMARY KEY (architecture, instruction_set)
);
)sql",
    // 4: the change counter that kept answers are checked against, raised by every
    // change of the tables they are made of (also by the account commands and by
    // cascades).
    R"sql(
CREATE TABLE generation (n INTEGER NOT NULL);
INSERT INTO generation (n) VALUES (0);
CREATE TRIGGER users_added AFTER INSERT ON users BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER users_changed AFTER UPDATE ON users BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER users_removed AFTER DELETE ON users BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER saves_added AFTER INSERT ON saves BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER saves_changed AFTER UPDATE ON saves BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER saves_removed AFTER DELETE ON saves BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER votes_added AFTER INSERT ON votes BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER votes_changed AFTER UPDATE ON votes BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER votes_removed AFTER DELETE ON votes BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER tags_added AFTER INSERT ON tags BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER tags_changed AFTER UPDATE ON tags BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER tags_removed AFTER DELETE ON tags BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER tag_votes_added AFTER INSERT ON tag_votes BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER tag_votes_changed AFTER UPDATE ON tag_votes BEGIN UPDATE generation SET n = n + 1; END;
CREATE TRIGGER tag_votes_removed AFTER DELETE ON tag_votes BEGIN UPDATE generation SET n = n + 1; END;
)sql",
};
static_assert(sizeof MIGRATIONS / sizeof MIGRATIONS[0] == SQLITE_SCHEMA_VERSION);

int user_version(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

}  // namespace

bool sqlite_migrate(sqlite3* db, std::string& error, int target) {
    for (;;) {
        // The version is read inside the write transaction, so that two programs opening
        // a new database at once (the service and an account command) migrate it once.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = std::string("cannot open the database for writing: ") + sqlite3_errmsg(db);
            return false;
        }
        int version = user_version(db);
        if (version < 0 || version > SQLITE_SCHEMA_VERSION) {
            error = version < 0 ? std::string("cannot read the schema version: ") + sqlite3_errmsg(db)
                                : "the database has schema version " + std::to_string(version) +
                                      ", newer than this program's " + std::to_string(SQLITE_SCHEMA_VERSION);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        if (version >= target) return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        // The migrations are constant text of this file; the version is a number we made.
        std::string script = std::string(MIGRATIONS[version]) + "PRAGMA user_version = " +
                             std::to_string(version + 1) + ";\nCOMMIT;";
        char* message = nullptr;
        if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = "cannot migrate the database to schema version " + std::to_string(version + 1) + ": " +
                    (message ? message : sqlite3_errmsg(db));
            sqlite3_free(message);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
}
