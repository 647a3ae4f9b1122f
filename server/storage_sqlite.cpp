// The embedded storage: one SQLite database file in write-ahead-log mode with full
// synchronous commits and foreign keys on. One connection serves every thread, one
// operation at a time; other programs (the account commands) may use the file at the
// same time and wait for each other up to a few seconds.
#include <atomic>
#include <ctime>
#include <cstdio>
#include <mutex>
#include <string>

#include "server/sqlite_statement.h"
#include "server/storage.h"
#include "server/storage_sqlite_schema.h"

namespace {

// Five seconds, set on the writing connection and on each reader: how long SQLite retries a lock
// held by another connection before it reports the database as busy.
constexpr int BUSY_TIMEOUT_MS = 5000;

// Changes go through db_ under mutex_, one at a time; most reads go through a small set of
// read-only connections, each with its own lock. The throttle and release reads use db_ as well.
// In every method the lock is declared before the statement, so the statement is destroyed while
// the connection is still held. A reader sees what was committed before its statement began, so a
// finished change is visible to the reads that follow.
class SqliteStorage final : public Storage {
public:
    // Takes ownership of the open, migrated connection. The path is kept because the readers open
    // the same file later.
    SqliteStorage(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    // SQLite refuses to close a connection that still has a prepared statement, so each counter is
    // finalized first. For readers never used both calls get null, which SQLite accepts. No lock
    // is taken: no other thread may still be inside a method.
    ~SqliteStorage() override {
        for (Reader& r : readers_) {
            sqlite3_finalize(r.counter);
            sqlite3_close(r.db);
        }
        sqlite3_close(db_);
    }

    int user_add(const std::string& name, const std::string& password_hash, int role) override {
        std::lock_guard<std::mutex> lock(mutex_);
        SqliteStatement s(db_, "INSERT INTO users (name, password_hash, role, created) VALUES (?, ?, ?, ?)");
        s.bind_text(name).bind_text(password_hash).bind(role).bind(now());
        int rc = s.step();
        if (rc == SQLITE_DONE) return STORE_OK;
        // The error code belongs to the connection and the next call on it overwrites it, so it is
        // read while mutex_ is still held.
        return sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE ? STORE_EXISTS : failed();
    }

    int user_find(const std::string& name, UserRecord& out) override {
        // Starts out empty; reader() puts the lock of the chosen connection into it, and it is
        // released when the method returns.
        std::unique_lock<std::mutex> lock;
        Reader* r = reader(lock);
        if (!r) return STORE_FAILED;
        // The first comparison uses the name's index (any letter case), the second
        // keeps only the exact name.
        SqliteStatement s(r->db,
                          "SELECT id, name, password_hash, role FROM users WHERE name = ?1 AND name = ?1 COLLATE BINARY");
        // Bound once: both comparisons in the statement refer to ?1.
        s.bind_text(name);
        int rc = s.step();
        if (rc == SQLITE_DONE) return STORE_NOT_FOUND;
        if (rc != SQLITE_ROW) return failed(r->db);
        out.id = s.column_int(0);
        out.name = s.column_bytes(1);
        out.password_hash = s.column_bytes(2);
        out.role = static_cast<int>(s.column_int(3));
        return STORE_OK;
    }

    int user_set_role(const std::string& name, int role) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // The same pair of comparisons as in user_find, so that another spelling of the name
        // changes nothing.
        SqliteStatement s(db_, "UPDATE users SET role = ?2 WHERE name = ?1 AND name = ?1 COLLATE BINARY");
        s.bind_text(name).bind(role);
        if (!s.run()) return failed();
        // The count is of matched rows, so giving a user the role already held is STORE_OK. It
        // belongs to the connection and would be another thread's count if read after the lock is
        // released.
        return sqlite3_changes(db_) ? STORE_OK : STORE_NOT_FOUND;
    }

    int user_remove(const std::string& name) override {
        std::lock_guard<std::mutex> lock(mutex_);
        SqliteStatement s(db_, "DELETE FROM users WHERE name = ?1 AND name = ?1 COLLATE BINARY");
        s.bind_text(name);
        if (!s.run()) return failed();
        // SQLite leaves rows removed by foreign key actions out of this count, so it tells only
        // whether the user was there.
        return sqlite3_changes(db_) ? STORE_OK : STORE_NOT_FOUND;
    }

    int save_create(int64_t owner, const SaveContent& c, int64_t& id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        SqliteStatement s(db_,
                          "INSERT INTO saves (owner, name, name_folded, published, data, thumb, created, updated) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)");
        // Shares its numbering with save_replace: the first parameter is the owner here and the
        // save's id there.
        bind_content(s, owner, c);
        int rc = s.step();
        if (rc != SQLITE_DONE)
            return sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_FOREIGNKEY ? STORE_NOT_FOUND : failed();
        // The last row id is kept per connection. It is this save's id only because mutex_ has
        // kept other inserts out since the step.
        id = sqlite3_last_insert_rowid(db_);
        return STORE_OK;
    }

    int save_replace(int64_t id, const SaveContent& c) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // The parameters must keep the numbers that bind_content fills, ?1 to ?7. Owner and
        // creation time are not in the list and so stay as they were.
        SqliteStatement s(db_,
                          "UPDATE saves SET name = ?2, name_folded = ?3, published = ?4, data = ?5, thumb = ?6, "
                          "updated = ?7 WHERE id = ?1");
        bind_content(s, id, c);
        if (!s.run()) return failed();
        return sqlite3_changes(db_) ? STORE_OK : STORE_NOT_FOUND;
    }

    // Like the search by id, but without the condition on publishing: unpublished saves are
    // returned too, marked by the record's flag.
    int save_find(int64_t id, SaveRecord& out) override {
        std::unique_lock<std::mutex> lock;
        Reader* r = reader(lock);
        if (!r) return STORE_FAILED;
        SqliteStatement s(r->db, std::string(SELECT_SAVE) + " WHERE s.id = ?");
        s.bind(id);
        int rc = s.step();
        if (rc == SQLITE_DONE) return STORE_NOT_FOUND;
        if (rc != SQLITE_ROW) return failed(r->db);
        out = read_save(s);
        return STORE_OK;
    }

    int save_bytes(int64_t id, int which, std::vector<uint8_t>& out) override {
        std::unique_lock<std::mutex> lock;
        Reader* r = reader(lock);
        if (!r) return STORE_FAILED;
        // A column cannot be a bound parameter, hence two constant texts. Any value other than
        // SAVE_BYTES_THUMB selects the data.
        SqliteStatement s(r->db, which == SAVE_BYTES_THUMB ? "SELECT thumb FROM saves WHERE id = ?"
                                                         : "SELECT data FROM saves WHERE id = ?");
        s.bind(id);
        int rc = s.step();
        if (rc == SQLITE_DONE) return STORE_NOT_FOUND;
        if (rc != SQLITE_ROW) return failed(r->db);
        out = s.column_vector(0);
        return STORE_OK;
    }

    int save_delete(int64_t id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        SqliteStatement s(db_, "DELETE FROM saves WHERE id = ?");
        s.bind(id);
        if (!s.run()) return failed();
        return sqlite3_changes(db_) ? STORE_OK : STORE_NOT_FOUND;
    }

    int search(const SearchFilter& f, std::vector<SaveRecord>& out) override {
        // The SQL text is put together from constant pieces only, each condition with
        // its bound parameters; conditions that do not apply are left out, so that the
        // indexes on publishing, score and date serve the common searches.
        const bool with_private = f.with_private && !f.owner.empty();
        // A condition that is always true, so that each optional one can begin with AND.
        std::string sql = std::string(SELECT_SAVE) + " WHERE 1 = 1";
        // Unpublished saves need both the request for them and an owner; the request alone is
        // ignored.
        if (!with_private) sql += " AND s.published = 1";
        if (f.id) sql += " AND s.id = ?";
        // Compared with the column's own collation, without the exact comparison that user_find
        // adds, so the owner matches in any letter case.
        if (!f.owner.empty()) sql += " AND u.name = ?";
        for (std::size_t w = 0; w < f.words.size(); ++w)
            sql += " AND (instr(s.name_folded, ?) > 0 OR EXISTS (SELECT 1 FROM tags t WHERE t.save = s.id AND "
                   "t.tag_folded = ?))";
        // The id comes last to settle ties in score and date; without it, rows with equal keys
        // could move between pages.
        sql += f.by_date ? " ORDER BY s.updated DESC, s.id DESC"
                         : " ORDER BY (s.votes_up - s.votes_down) DESC, s.updated DESC, s.id DESC";
        sql += " LIMIT ? OFFSET ?";
        std::unique_lock<std::mutex> lock;
        Reader* r = reader(lock);
        if (!r) return STORE_FAILED;
        SqliteStatement s(r->db, sql);
        // The placeholders have no numbers, so the values must be bound under the same conditions
        // and in the same order as the text was built. With an id and one word the order is id,
        // word, word, count, start.
        if (f.id) s.bind(f.id);
        if (!f.owner.empty()) s.bind_text(f.owner);
        // Each word fills two placeholders: the one for a part of the name and the one for a whole
        // tag.
        for (const std::string& word : f.words) s.bind_blob(word).bind_blob(word);
        s.bind(f.count).bind(f.start);
        // Cleared before the rows are read, so after a failure midway the list holds the rows read
        // so far.
        out.clear();
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) out.push_back(read_save(s));
        // The loop ends on anything but a row; only SQLITE_DONE means that the list is complete.
        return rc == SQLITE_DONE ? STORE_OK : failed(r->db);
    }

    int top_tags(int64_t limit, std::vector<TagCount>& out) override {
        // Counted from the tags' side (CROSS JOIN keeps that order): the work grows with
        // the tags, not with every published save.
        std::unique_lock<std::mutex> lock;
        Reader* r = reader(lock);
        if (!r) return STORE_FAILED;
        // Tags that fold alike are counted together and shown by their smallest spelling, which
        // also orders groups with equal counts, so that the list is the same each time.
        SqliteStatement s(r->db,
                          "SELECT MIN(t.tag), COUNT(*) AS uses FROM tags t CROSS JOIN saves s ON s.id = t.save "
                          "WHERE s.published = 1 GROUP BY t.tag_folded ORDER BY uses DESC, MIN(t.tag) LIMIT ?");
        s.bind(limit);
        out.clear();
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) out.push_back({s.column_bytes(0), s.column_int(1)});
        return rc == SQLITE_DONE ? STORE_OK : failed(r->db);
    }

    int vote_get(int64_t save, int64_t user, int& direction) override {
        std::unique_lock<std::mutex> lock;
        Reader* r = reader(lock);
        if (!r) return STORE_FAILED;
        SqliteStatement s(r->db, "SELECT direction FROM votes WHERE save = ? AND user = ?");
        s.bind(save).bind(user);
        int rc = s.step();
        // Both a row and no row are good answers here; the latter becomes direction 0, for a user
        // who has not voted.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed(r->db);
        direction = rc == SQLITE_ROW ? static_cast<int>(s.column_int(0)) : 0;
        return STORE_OK;
    }

    int vote_add(int64_t save, int64_t user, int direction) override {
        std::lock_guard<std::mutex> lock(mutex_);
        SqliteStatement s(db_, "INSERT INTO votes (save, user, direction) VALUES (?, ?, ?)");
        s.bind(save).bind(user).bind(direction);
        if (s.step() == SQLITE_DONE) return STORE_OK;
        // Tells a repeated vote, STORE_EXISTS, from a save or user that is gone, STORE_NOT_FOUND.
        return constraint_result();
    }

    // Sorted by id, which keeps the order of the tags independent of their text.
    int tags_list(int64_t save, std::vector<std::string>& out) override {
        std::unique_lock<std::mutex> lock;
        Reader* r = reader(lock);
        if (!r) return STORE_FAILED;
        SqliteStatement s(r->db, "SELECT tag FROM tags WHERE save = ? ORDER BY id");
        s.bind(save);
        out.clear();
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) out.push_back(s.column_bytes(0));
        return rc == SQLITE_DONE ? STORE_OK : failed(r->db);
    }

    int tag_add(int64_t save, const std::string& tag, const std::string& tag_folded) override {
        std::lock_guard<std::mutex> lock(mutex_);
        SqliteStatement s(db_, "INSERT INTO tags (save, tag, tag_folded) VALUES (?, ?, ?)");
        // Tags are stored as blobs, and in SQLite a blob never equals a text. Every lookup by
        // tag_folded therefore has to bind a blob too, as search, tag_remove and tag_vote_locked
        // do.
        s.bind(save).bind_blob(tag).bind_blob(tag_folded);
        if (s.step() == SQLITE_DONE) return STORE_OK;
        return constraint_result();
    }

    int tag_remove(int64_t save, const std::string& tag_folded) override {
        std::lock_guard<std::mutex> lock(mutex_);
        SqliteStatement s(db_, "DELETE FROM tags WHERE save = ? AND tag_folded = ?");
        s.bind(save).bind_blob(tag_folded);
        if (!s.run()) return failed();
        return sqlite3_changes(db_) ? STORE_OK : STORE_NOT_FOUND;
    }

    int tag_vote(int64_t save, const std::string& tag_folded, int64_t user, int direction,
                 int remove_below) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Takes the write lock at the start. A plain BEGIN would begin by reading, and if another
        // program wrote in between, the later insert could fail as busy without waiting.
        if (!exec("BEGIN IMMEDIATE")) return failed();
        // The statements of the helper are destroyed when it returns, so none is open when the
        // transaction ends.
        int result = tag_vote_locked(save, tag_folded, user, direction, remove_below);
        // Success commits, any other result rolls back. If that step itself fails, one more
        // rollback is tried, because a transaction left open on the shared connection would make
        // the next BEGIN fail and would take in later changes.
        if (result == STORE_OK ? !exec("COMMIT") : !exec("ROLLBACK")) {
            exec("ROLLBACK");
            return failed();
        }
        return result;
    }

    // Reads on the writing connection, so it waits its turn behind changes. A window that ends
    // exactly at now no longer counts.
    int throttle_count(int kind, const std::string& key, int64_t now, int64_t& events) override {
        std::lock_guard<std::mutex> lock(mutex_);
        SqliteStatement s(db_, "SELECT events FROM throttles WHERE kind = ? AND key = ? AND window_end > ?");
        s.bind(kind).bind_blob(key).bind(now);
        int rc = s.step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed();
        events = rc == SQLITE_ROW ? s.column_int(0) : 0;
        return STORE_OK;
    }

    int throttle_add(int kind, const std::string& key, int64_t now, int64_t window, int64_t& events) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // The insert and the update are one statement, so the count is right even with other
        // programs on the file. Within a running window only events grows; once now reaches
        // window_end, the count restarts at 1 with a new end. With a window of 60, events at 100
        // and 159 give 1 and 2, and one at 160 gives 1 again.
        SqliteStatement s(db_,
                          "INSERT INTO throttles AS t (kind, key, window_end, events) VALUES (?1, ?2, ?3 + ?4, 1) "
                          "ON CONFLICT (kind, key) DO UPDATE SET "
                          "events = CASE WHEN t.window_end <= ?3 THEN 1 ELSE t.events + 1 END, "
                          "window_end = CASE WHEN t.window_end <= ?3 THEN excluded.window_end ELSE t.window_end END "
                          "RETURNING events");
        s.bind(kind).bind_blob(key).bind(now).bind(window);
        if (s.step() != SQLITE_ROW) return failed();
        events = s.column_int(0);
        // The statement has to be stepped to its end: SQLite commits it only then, so a failed
        // commit would show here and not at the row above.
        return s.step() == SQLITE_DONE ? STORE_OK : failed();
    }

    int throttle_clear(int kind, const std::string& key) override {
        std::lock_guard<std::mutex> lock(mutex_);
        SqliteStatement s(db_, "DELETE FROM throttles WHERE kind = ? AND key = ?");
        s.bind(kind).bind_blob(key);
        // Succeeds as well when the key had no row, since the wanted state is reached.
        return s.run() ? STORE_OK : failed();
    }

    int throttle_prune(int64_t now) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // The exact opposite of the condition in throttle_count, so only rows that no longer count
        // are removed.
        SqliteStatement s(db_, "DELETE FROM throttles WHERE window_end <= ?");
        s.bind(now);
        return s.run() ? STORE_OK : failed();
    }

    int release_put(const std::string& architecture, const std::string& instruction_set,
                    const Release& r) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Replaces the release stored for the same architecture and instruction set, without
        // comparing version numbers.
        SqliteStatement s(db_,
                          "INSERT OR REPLACE INTO releases (architecture, instruction_set, major, minor, signature, "
                          "payload) VALUES (?, ?, ?, ?, ?, ?)");
        s.bind_text(architecture).bind_text(instruction_set).bind(r.major).bind(r.minor).bind_text(r.signature);
        s.bind_blob(r.payload);
        return s.run() ? STORE_OK : failed();
    }

    int release_get(const std::string& architecture, const std::string& instruction_set, bool with_payload,
                    Release& out) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // The form without the payload puts a constant in its place, so column 3 exists in both
        // and the stored bytes are not read.
        SqliteStatement s(db_, with_payload ? "SELECT major, minor, signature, payload FROM releases "
                                              "WHERE architecture = ? AND instruction_set = ?"
                                            : "SELECT major, minor, signature, x'' FROM releases "
                                              "WHERE architecture = ? AND instruction_set = ?");
        s.bind_text(architecture).bind_text(instruction_set);
        int rc = s.step();
        if (rc == SQLITE_DONE) return STORE_NOT_FOUND;
        if (rc != SQLITE_ROW) return failed();
        out.major = static_cast<int>(s.column_int(0));
        out.minor = static_cast<int>(s.column_int(1));
        out.signature = s.column_bytes(2);
        out.payload = s.column_vector(3);
        return STORE_OK;
    }

    int release_newest(int& major, int& minor) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Ordered by major and then minor over all architectures: 3.0 comes before 2.9.
        SqliteStatement s(db_, "SELECT major, minor FROM releases ORDER BY major DESC, minor DESC LIMIT 1");
        int rc = s.step();
        if (rc == SQLITE_DONE) return STORE_NOT_FOUND;
        if (rc != SQLITE_ROW) return failed();
        major = static_cast<int>(s.column_int(0));
        minor = static_cast<int>(s.column_int(1));
        return STORE_OK;
    }

    int generation(int64_t& out) override {
        std::unique_lock<std::mutex> lock;
        Reader* r = reader(lock);
        if (!r) return STORE_FAILED;
        // Read for nearly every request: prepared once per reader.
        if (!r->counter && sqlite3_prepare_v3(r->db, "SELECT n FROM generation", -1, SQLITE_PREPARE_PERSISTENT,
                                              &r->counter, nullptr) != SQLITE_OK)
            return failed(r->db);
        // Safe to share between threads only because the reader's lock is held: the statement
        // stays in the reader from one call to the next.
        const int rc = sqlite3_step(r->counter);
        if (rc == SQLITE_ROW) out = sqlite3_column_int64(r->counter, 0);
        // Must follow the reading of the column, which is invalid after a reset. Without the reset
        // the statement would keep its read transaction open, so later calls would not start from
        // a fresh view of the database and the log could not be fully checkpointed.
        sqlite3_reset(r->counter);
        return rc == SQLITE_ROW ? STORE_OK : failed(r->db);
    }

private:
    // read_save takes these columns by position, so the two change together; callers add their own
    // conditions with the aliases s and u.
    static constexpr const char* SELECT_SAVE =
        "SELECT s.id, s.owner, u.name, s.name, s.published, s.votes_up, s.votes_down, s.updated "
        "FROM saves s JOIN users u ON u.id = s.owner";

    // ?1 the owner or the save, ?2..?6 the content, ?7 the time of the upload.
    static void bind_content(SqliteStatement& s, int64_t key, const SaveContent& c) {
        // Successive binds fill successive numbers, so their order here is the numbering of both
        // statements. Published is stored as 1 or 0, which is what the search compares with.
        s.bind(key).bind_blob(c.name).bind_blob(c.name_folded).bind(c.published ? 1 : 0);
        // The clock is read once; save_create uses this one value for both created and updated.
        s.bind_blob(c.data).bind_blob(c.thumb).bind(now());
    }

    // The statement must be standing on a row of a SELECT_SAVE query.
    static SaveRecord read_save(const SqliteStatement& s) {
        SaveRecord r;
        r.id = s.column_int(0);
        r.owner = s.column_int(1);
        r.owner_name = s.column_bytes(2);
        r.name = s.column_bytes(3);
        r.published = s.column_int(4) != 0;
        r.votes_up = s.column_int(5);
        r.votes_down = s.column_int(6);
        r.updated = s.column_int(7);
        return r;
    }

    // The caller holds mutex_ and has begun the transaction, so the tag found here cannot vanish
    // before the vote is inserted. Ending the transaction is left to tag_vote, according to the
    // result.
    int tag_vote_locked(int64_t save, const std::string& tag_folded, int64_t user, int direction,
                        int remove_below) {
        SqliteStatement find(db_, "SELECT id FROM tags WHERE save = ? AND tag_folded = ?");
        find.bind(save).bind_blob(tag_folded);
        int rc = find.step();
        if (rc == SQLITE_DONE) return STORE_NOT_FOUND;
        if (rc != SQLITE_ROW) return failed();
        int64_t tag = find.column_int(0);
        SqliteStatement vote(db_, "INSERT INTO tag_votes (tag, user, direction) VALUES (?, ?, ?)");
        vote.bind(tag).bind(user).bind(direction);
        // A second vote by the same user on the tag is refused by the table and leaves the sum
        // untouched.
        if (vote.step() != SQLITE_DONE) return constraint_result();
        SqliteStatement score(db_, "SELECT COALESCE(SUM(direction), 0) FROM tag_votes WHERE tag = ?");
        score.bind(tag);
        if (score.step() != SQLITE_ROW) return failed();
        // The sum already includes the new vote. A score equal to the limit keeps the tag: with
        // remove_below at -3, a sum of -3 stays and -4 removes it. Removal is still reported as
        // STORE_OK.
        if (score.column_int(0) < remove_below) {
            SqliteStatement drop(db_, "DELETE FROM tags WHERE id = ?");
            drop.bind(tag);
            if (!drop.run()) return failed();
        }
        return STORE_OK;
    }

    // A refused insert: the row was there already, or what it points at is gone.
    int constraint_result() {
        // The extended code is needed, since the plain one says only that some constraint failed.
        // SQLite reports a primary key and a unique index differently, and both mean a duplicate.
        int code = sqlite3_extended_errcode(db_);
        if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE) return STORE_EXISTS;
        if (code == SQLITE_CONSTRAINT_FOREIGNKEY) return STORE_NOT_FOUND;
        return failed();
    }

    // SQLite keeps the last error in the connection, so code that used a reader must pass that
    // reader's connection; this form is for the writing one.
    int failed() { return failed(db_); }
    static int failed(sqlite3* db) {
        std::fprintf(stderr, "tevrin-server: database error: %s\n", sqlite3_errmsg(db));
        return STORE_FAILED;
    }

    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    static int64_t now() { return static_cast<int64_t>(std::time(nullptr)); }

    // A read-only connection of its own for reads, so that they neither wait for the one
    // connection of the writes (a commit waits for the disk) nor for each other (the
    // write-ahead log lets readers and a writer work at once); opened at its first use.
    struct Reader {
        // Guards both fields below and is held for a whole read, from the choice of the reader
        // until its statement is gone.
        std::mutex mutex;
        sqlite3* db = nullptr;
        sqlite3_stmt* counter = nullptr;  // the change counter's statement
    };
    // Up to eight reads run at once; a ninth waits in reader().
    static constexpr unsigned READERS = 8;

    // A free reader, locked in `lock` (the next one waited for when all are busy); nullptr
    // when its connection cannot be opened.
    Reader* reader(std::unique_lock<std::mutex>& lock) {
        // Each call starts at the next reader, which spreads the threads. Relaxed order is enough,
        // as the number only picks a starting point and the mutexes protect the data.
        const unsigned first = next_reader_.fetch_add(1, std::memory_order_relaxed);
        Reader* r = nullptr;
        for (unsigned k = 0; k < READERS && !r; ++k) {
            // Goes once round the array: a start of 10 tries readers 2 to 7, then 0 and 1.
            Reader& candidate = readers_[(first + k) % READERS];
            std::unique_lock<std::mutex> tried(candidate.mutex, std::try_to_lock);
            // Moving the lock out keeps the reader locked after tried goes out of scope, and
            // setting r ends the loop.
            if (tried.owns_lock()) r = &candidate, lock = std::move(tried);
        }
        if (!r) {
            // Waits for the reader it started with, even if another becomes free sooner; as the
            // start rotates, waiting threads are spread over all of them.
            r = &readers_[first % READERS];
            lock = std::unique_lock<std::mutex>(r->mutex);
        }
        if (r->db) return r;
        // Runs under the reader's lock, so two threads cannot open the same one. That lock also
        // lets SQLite's own mutex be left out. Read-only mode never creates the file;
        // storage_open_sqlite has done so by then.
        if (sqlite3_open_v2(path_.c_str(), &r->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "tevrin-server: cannot open the database to read: %s\n",
                         r->db ? sqlite3_errmsg(r->db) : "out of memory");
            // SQLite usually returns a handle even when opening fails, and it must be closed.
            // Setting the field back to null makes the next call try again instead of using a
            // closed connection.
            sqlite3_close(r->db);
            r->db = nullptr;
            return nullptr;
        }
        // Both settings belong to a connection, not to the file, so each reader needs its own.
        sqlite3_busy_timeout(r->db, BUSY_TIMEOUT_MS);
        sqlite3_extended_result_codes(r->db, 1);
        return r;
    }

    // The only connection that writes. Every method uses it with mutex_ held, including to read
    // error codes, change counts and the last row id.
    sqlite3* db_;
    std::string path_;
    std::mutex mutex_;
    Reader readers_[READERS];
    std::atomic<unsigned> next_reader_{0};
};

}  // namespace

std::unique_ptr<Storage> storage_open_sqlite(const std::string& path, std::string& error) {
    // No memory statistics: they would take one global lock for every allocation of
    // every connection (refused, and harmless, once SQLite is in use).
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3* db = nullptr;
    // Creates the file if it is missing.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = "cannot open the database '" + path + "': " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    sqlite3_extended_result_codes(db, 1);
    // Settings of the connection, then the schema; each checked by reading it back.
    const char* const SETTINGS[] = {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL",
                                    "PRAGMA foreign_keys = ON"};
    // The journal mode is stored in the file, but synchronous and foreign_keys hold for this
    // connection alone and have to be set at every opening.
    for (const char* setting : SETTINGS)
        if (sqlite3_exec(db, setting, nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = std::string("cannot set up the database: ") + sqlite3_errmsg(db);
            sqlite3_close(db);
            return nullptr;
        }
    bool settled;
    {
        SqliteStatement mode(db, "PRAGMA journal_mode");
        SqliteStatement keys(db, "PRAGMA foreign_keys");
        settled = mode.step() == SQLITE_ROW && mode.column_bytes(0) == "wal" && keys.step() == SQLITE_ROW &&
                  keys.column_int(0) == 1;
    }
    // This also turns away an in-memory database, which cannot use a write-ahead log and which the
    // readers could not share by its path.
    if (!settled) {
        error = "the database '" + path + "' cannot use write-ahead logging and foreign keys";
        sqlite3_close(db);
        return nullptr;
    }
    // The schema is brought up to date before any method can run. Until the storage object exists
    // nothing else owns the connection, so each failure above and here closes it by hand.
    if (!sqlite_migrate(db, error)) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::make_unique<SqliteStorage>(db, path);
}
