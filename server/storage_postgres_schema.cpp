#include "server/storage_postgres_schema.h"

#include <string>

namespace {

// MIGRATIONS[k] brings version k to k + 1, the same versions as the SQLite schema.
// Names and tags are bytea: code page 1251 bytes, whatever the database's encoding.
// User names are unique in any letter case through name_folded.
constexpr const char* MIGRATIONS[] = {
    R"sql(
CREATE TABLE users (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    name bytea NOT NULL,
    name_folded bytea NOT NULL UNIQUE,
    password_hash text NOT NULL,
    role bigint NOT NULL DEFAULT 0,
    created bigint NOT NULL
);
CREATE INDEX users_by_name ON users(name);
CREATE TABLE saves (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    owner bigint NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    name bytea NOT NULL,
    name_folded bytea NOT NULL,
    published bigint NOT NULL,
    data bytea NOT NULL,
    thumb bytea NOT NULL,
    created bigint NOT NULL,
    updated bigint NOT NULL
);
CREATE INDEX saves_by_owner ON saves(owner);
CREATE TABLE votes (
    save bigint NOT NULL REFERENCES saves(id) ON DELETE CASCADE,
    "user" bigint NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    direction bigint NOT NULL CHECK (direction IN (-1, 1)),
    PRIMARY KEY (save, "user")
);
CREATE INDEX votes_by_user ON votes("user");
CREATE TABLE tags (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    save bigint NOT NULL REFERENCES saves(id) ON DELETE CASCADE,
    tag bytea NOT NULL,
    tag_folded bytea NOT NULL,
    UNIQUE (save, tag_folded)
);
CREATE INDEX tags_by_text ON tags(tag_folded);
CREATE TABLE tag_votes (
    tag bigint NOT NULL REFERENCES tags(id) ON DELETE CASCADE,
    "user" bigint NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    direction bigint NOT NULL CHECK (direction IN (-1, 1)),
    PRIMARY KEY (tag, "user")
);
CREATE INDEX tag_votes_by_user ON tag_votes("user");
)sql",
    // 2: vote counts kept in the save's row by triggers (also for cascades), so that
    // ordering by score reads an index.
    R"sql(
ALTER TABLE saves ADD COLUMN votes_up bigint NOT NULL DEFAULT 0;
ALTER TABLE saves ADD COLUMN votes_down bigint NOT NULL DEFAULT 0;
UPDATE saves SET
    votes_up = (SELECT COUNT(*) FROM votes v WHERE v.save = saves.id AND v.direction = 1),
    votes_down = (SELECT COUNT(*) FROM votes v WHERE v.save = saves.id AND v.direction = -1);
CREATE FUNCTION votes_count() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        UPDATE saves SET votes_up = votes_up + (NEW.direction = 1)::int,
                         votes_down = votes_down + (NEW.direction = -1)::int WHERE id = NEW.save;
        RETURN NEW;
    END IF;
    UPDATE saves SET votes_up = votes_up - (OLD.direction = 1)::int,
                     votes_down = votes_down - (OLD.direction = -1)::int WHERE id = OLD.save;
    RETURN OLD;
END $$;
CREATE TRIGGER votes_counted AFTER INSERT OR DELETE ON votes FOR EACH ROW EXECUTE FUNCTION votes_count();
CREATE INDEX saves_by_date ON saves(published, updated DESC, id DESC);
CREATE INDEX saves_by_score ON saves(published, (votes_up - votes_down) DESC, updated DESC, id DESC);
)sql",
    // 3: what every instance shares: the counters of failed sign-ins and registrations
    // (unlogged: a crash of the database only forgets recent failures, as a restart of
    // one process did) and the releases for the updater.
    R"sql(
CREATE UNLOGGED TABLE throttles (
    kind bigint NOT NULL,
    key bytea NOT NULL,
    window_end bigint NOT NULL,
    events bigint NOT NULL,
    PRIMARY KEY (kind, key)
);
CREATE INDEX throttles_by_end ON throttles(window_end);
CREATE TABLE releases (
    architecture text NOT NULL,
    instruction_set text NOT NULL,
    major bigint NOT NULL,
    minor bigint NOT NULL,
    signature text NOT NULL,
    payload bytea NOT NULL,
    PRIMARY KEY (architecture, instruction_set)
);
)sql",
    // 4: the change counter that kept answers are checked against, raised by every
    // change of the tables they are made of. Its sum over 16 rows is the counter: each
    // database session raises the row of its process number, at the end of the
    // transaction (deferred triggers), so that sessions seldom wait for each other and
    // the counter's row is the last lock a transaction takes.
    R"sql(
CREATE TABLE generation (slot bigint PRIMARY KEY, n bigint NOT NULL);
INSERT INTO generation (slot, n) SELECT s, 0 FROM generate_series(0, 15) AS s;
CREATE FUNCTION generation_raise() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE generation SET n = n + 1 WHERE slot = pg_backend_pid() % 16;
    RETURN NULL;
END $$;
CREATE CONSTRAINT TRIGGER users_changed AFTER INSERT OR UPDATE OR DELETE ON users DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION generation_raise();
CREATE CONSTRAINT TRIGGER saves_changed AFTER INSERT OR UPDATE OR DELETE ON saves DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION generation_raise();
CREATE CONSTRAINT TRIGGER votes_changed AFTER INSERT OR UPDATE OR DELETE ON votes DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION generation_raise();
CREATE CONSTRAINT TRIGGER tags_changed AFTER INSERT OR UPDATE OR DELETE ON tags DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION generation_raise();
CREATE CONSTRAINT TRIGGER tag_votes_changed AFTER INSERT OR UPDATE OR DELETE ON tag_votes DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION generation_raise();
)sql",
};
static_assert(sizeof MIGRATIONS / sizeof MIGRATIONS[0] == POSTGRES_SCHEMA_VERSION);

// Every program that opens the database takes this transaction lock first, so that a
// new database is migrated once when several instances start together.
constexpr const char* LOCK = "SELECT pg_advisory_xact_lock(4157270149)";

}  // namespace

bool postgres_migrate(PgConnection& db, std::string& error, int target) {
    for (;;) {
        // Quiet inside the transaction: "already exists, skipping" at every start is no news.
        if (!db.script("BEGIN").ok() || !db.script("SET LOCAL client_min_messages = warning").ok() ||
            !db.script(LOCK).ok() ||
            !db.script("CREATE TABLE IF NOT EXISTS tevrin_schema (version bigint NOT NULL)").ok()) {
            error = "cannot open the database for writing";
            return false;
        }
        PgResult read = db.run("SELECT version FROM tevrin_schema");
        if (!read.ok()) {
            error = "cannot read the schema version: " + read.message();
            return false;
        }
        int64_t version = read.rows() ? read.int_at(0, 0) : 0;
        if (version > POSTGRES_SCHEMA_VERSION) {
            error = "the database has schema version " + std::to_string(version) + ", newer than this program's " +
                    std::to_string(POSTGRES_SCHEMA_VERSION);
            return false;
        }
        if (version >= target) return db.script("COMMIT").ok();
        PgResult migrated = db.script(MIGRATIONS[version]);
        PgParams next;
        next.add(version + 1);
        PgResult stored = db.run(read.rows() ? "UPDATE tevrin_schema SET version = $1::bigint"
                                             : "INSERT INTO tevrin_schema (version) VALUES ($1::bigint)",
                                 next);
        if (!migrated.ok() || !stored.ok() || !db.script("COMMIT").ok()) {
            error = "cannot migrate the database to schema version " + std::to_string(version + 1) + ": " +
                    (migrated.ok() ? stored.message() : migrated.message());
            return false;
        }
    }
}
