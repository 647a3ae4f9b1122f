// The PostgreSQL storage, for a service that runs as several instances on one database.
// Nothing that matters is kept in the process: every operation reads and writes the
// database, on a connection of a small pool. The rules match the SQLite backend's.
#include <cstdio>
#include <ctime>
#include <string>

#include "server/pg_connection.h"
#include "server/storage.h"
#include "server/storage_postgres_schema.h"
#include "server/text_rules.h"

namespace {

// Connections of one instance at most, opened as requests need them: a request waits for
// its database round trip on one, so as many as requests run at once pay.
constexpr int POOL_SIZE = 32;

// SQLSTATE codes of refused changes.
constexpr const char* UNIQUE_VIOLATION = "23505";
constexpr const char* FOREIGN_KEY_VIOLATION = "23503";

// The column order is a contract with read_save, which reads by position, so a column added or
// moved here must change there too. Callers append their own WHERE and rely on the aliases s and
// u.
constexpr const char* SELECT_SAVE =
    "SELECT s.id, s.owner, u.name, s.name, s.published, s.votes_up, s.votes_down, s.updated "
    "FROM saves s JOIN users u ON u.id = s.owner";

// Reads one row of a SELECT_SAVE query; row must be below r.rows(). The published column is a
// bigint in the schema, hence the comparison that turns it into a bool.
SaveRecord read_save(const PgResult& r, int row) {
    SaveRecord s;
    s.id = r.int_at(row, 0);
    s.owner = r.int_at(row, 1);
    s.owner_name = r.bytes_at(row, 2);
    s.name = r.bytes_at(row, 3);
    s.published = r.int_at(row, 4) != 0;
    s.votes_up = r.int_at(row, 5);
    s.votes_down = r.int_at(row, 6);
    s.updated = r.int_at(row, 7);
    return s;
}

// Seconds since the epoch by this instance's clock, not the database's. The throttle methods have
// a parameter of the same name that hides this function, so they work with the caller's time.
int64_t now() { return static_cast<int64_t>(std::time(nullptr)); }

// Logs the database's message and hands back STORE_FAILED, so that callers can report and leave in
// one return statement.
int failed(const PgResult& r) {
    std::fprintf(stderr, "tevrin-server: database error: %s\n", r.message().c_str());
    return STORE_FAILED;
}

// A refused insert: the row was there already, or what it points at is gone.
int refused(const PgResult& r) {
    // For example, a second vote by one user on one save breaks the votes primary key and gives
    // STORE_EXISTS, while a vote on a save deleted meanwhile breaks the foreign key and gives
    // STORE_NOT_FOUND. Other refusals, such as a direction outside -1 and 1, count as failures.
    if (r.state() == UNIQUE_VIOLATION) return STORE_EXISTS;
    if (r.state() == FOREIGN_KEY_VIOLATION) return STORE_NOT_FOUND;
    return failed(r);
}

// The result of a change of one row found by key.
int changed(const PgResult& r) {
    // The error is tested first, so that a failed statement is not mistaken for a missing row.
    // PostgreSQL counts the rows an UPDATE matched even if the values stay the same, so setting
    // the role a user already has is still STORE_OK.
    if (!r.ok()) return failed(r);
    return r.changed() ? STORE_OK : STORE_NOT_FOUND;
}

// Each public method borrows a pooled connection for its own scope and sends one statement, which
// PostgreSQL commits by itself; only tag_vote opens a transaction of several. Duplicates and
// missing parents are not looked up beforehand: the constraints of the schema refuse the change
// and the SQLSTATE is turned into a result, which holds even when two instances act at once.
class PostgresStorage final : public Storage {
public:
    // Takes over a pool that is already open, on a database already migrated;
    // storage_open_postgres sees to both.
    explicit PostgresStorage(std::unique_ptr<PgPool> pool) : pool_(std::move(pool)) {}

    // The folded name is stored beside the name and carries the UNIQUE constraint, so a name that
    // differs from an existing one only in letter case is refused with STORE_EXISTS.
    int user_add(const std::string& name, const std::string& password_hash, int role) override {
        PgConnection db(*pool_);
        PgResult r = db.run(
            "INSERT INTO users (name, name_folded, password_hash, role, created) "
            "VALUES ($1::bytea, $2::bytea, $3::text, $4::bigint, $5::bigint)",
            PgParams().add_bytes(name).add_bytes(fold_case(name)).add_text(password_hash).add(role).add(now()));
        return r.ok() ? STORE_OK : refused(r);
    }

    // Compares the exact bytes of the name, although user_add refuses names equal in any letter
    // case: with "Anna" registered, "anna" is not found here, yet cannot be added either. The
    // output is left alone unless a row is found.
    int user_find(const std::string& name, UserRecord& out) override {
        PgConnection db(*pool_);
        PgResult r = db.run("SELECT id, name, password_hash, role FROM users WHERE name = $1::bytea",
                            PgParams().add_bytes(name));
        if (!r.ok()) return failed(r);
        if (!r.rows()) return STORE_NOT_FOUND;
        out.id = r.int_at(0, 0);
        out.name = r.bytes_at(0, 1);
        out.password_hash = r.bytes_at(0, 2);
        out.role = static_cast<int>(r.int_at(0, 3));
        return STORE_OK;
    }

    int user_set_role(const std::string& name, int role) override {
        PgConnection db(*pool_);
        return changed(db.run("UPDATE users SET role = $2::bigint WHERE name = $1::bytea",
                              PgParams().add_bytes(name).add(role)));
    }

    // The foreign keys cascade: the user's saves go, with their tags and votes, and so do the
    // votes the user gave elsewhere. The trigger on votes then lowers the counts of the saves that
    // remain.
    int user_remove(const std::string& name) override {
        PgConnection db(*pool_);
        return changed(db.run("DELETE FROM users WHERE name = $1::bytea", PgParams().add_bytes(name)));
    }

    // The schema has no unique constraint on save names, so one owner may have several saves of
    // the same name. Created and updated share parameter $7 and start out equal.
    int save_create(int64_t owner, const SaveContent& c, int64_t& id) override {
        PgConnection db(*pool_);
        PgResult r = db.run(
            "INSERT INTO saves (owner, name, name_folded, published, data, thumb, created, updated) "
            "VALUES ($1::bigint, $2::bytea, $3::bytea, $4::bigint, $5::bytea, $6::bytea, $7::bigint, $7::bigint) "
            "RETURNING id",
            PgParams().add(owner).add_bytes(c.name).add_bytes(c.name_folded).add(c.published ? 1 : 0)
                .add_bytes(c.data).add_bytes(c.thumb).add(now()));
        // The owner is the only foreign key of a save, so this violation means that the user no
        // longer exists.
        if (!r.ok()) return r.state() == FOREIGN_KEY_VIOLATION ? STORE_NOT_FOUND : failed(r);
        id = r.int_at(0, 0);
        return STORE_OK;
    }

    // Keeps the row and with it the owner, the creation time, the votes and the tags; the content
    // and the updated time are overwritten.
    int save_replace(int64_t id, const SaveContent& c) override {
        PgConnection db(*pool_);
        return changed(db.run(
            "UPDATE saves SET name = $2::bytea, name_folded = $3::bytea, published = $4::bigint, data = $5::bytea, "
            "thumb = $6::bytea, updated = $7::bigint WHERE id = $1::bigint",
            PgParams().add(id).add_bytes(c.name).add_bytes(c.name_folded).add(c.published ? 1 : 0)
                .add_bytes(c.data).add_bytes(c.thumb).add(now())));
    }

    // Finds unpublished saves too; the caller has to look at the published flag of the record.
    int save_find(int64_t id, SaveRecord& out) override {
        PgConnection db(*pool_);
        PgResult r = db.run(std::string(SELECT_SAVE) + " WHERE s.id = $1::bigint", PgParams().add(id));
        if (!r.ok()) return failed(r);
        if (!r.rows()) return STORE_NOT_FOUND;
        out = read_save(r, 0);
        return STORE_OK;
    }

    // A column name cannot be a parameter, so one of two constant statements is chosen. Any value
    // of which other than SAVE_BYTES_THUMB reads the data.
    int save_bytes(int64_t id, int which, std::vector<uint8_t>& out) override {
        PgConnection db(*pool_);
        PgResult r = db.run(which == SAVE_BYTES_THUMB ? "SELECT thumb FROM saves WHERE id = $1::bigint"
                                                      : "SELECT data FROM saves WHERE id = $1::bigint",
                            PgParams().add(id));
        if (!r.ok()) return failed(r);
        if (!r.rows()) return STORE_NOT_FOUND;
        out = r.vector_at(0, 0);
        return STORE_OK;
    }

    // Votes, tags and tag votes of the save go with it through the cascading foreign keys.
    int save_delete(int64_t id) override {
        PgConnection db(*pool_);
        return changed(db.run("DELETE FROM saves WHERE id = $1::bigint", PgParams().add(id)));
    }

    int search(const SearchFilter& f, std::vector<SaveRecord>& out) override {
        // Built from constant pieces only, one numbered parameter per value; conditions
        // that do not apply are left out so that the indexes serve the common searches.
        const bool with_private = f.with_private && !f.owner.empty();
        PgParams params;
        // The counter n and params must advance together: each number handed out by next() needs
        // exactly one value added, in the same order. With an id and one word, $1 is the id, $2
        // the word, $3 the limit and $4 the offset.
        int n = 0;
        auto next = [&n] {
        std::string p = std::to_string(++n);
        p.insert(0, 1, '$');
        return p;
    };
        // The constant condition lets each later one start with AND, whichever of them apply.
        std::string sql = std::string(SELECT_SAVE) + " WHERE TRUE";
        // Unpublished saves are included only when they are asked for together with an owner;
        // without an owner the request for them is ignored.
        if (!with_private) sql += " AND s.published = 1";
        // The comma keeps both halves under the one if, and the text with its number is built
        // before the value is added. An id of 0 means no condition on the id.
        if (f.id) sql += " AND s.id = " + next() + "::bigint", params.add(f.id);
        if (!f.owner.empty()) sql += " AND u.name_folded = " + next() + "::bytea", params.add_bytes(fold_case(f.owner));
        for (const std::string& word : f.words) {
            // One number serves both places where the word occurs. Every word has to match, either
            // as a part of the folded name or as a whole folded tag: "red" and "car" find a save
            // named "red house" that is tagged "car". The words are compared as given, so they
            // must arrive folded.
            const std::string p = next();
            sql += " AND (position(" + p + "::bytea in s.name_folded) > 0 OR EXISTS (SELECT 1 FROM tags t WHERE "
                   "t.save = s.id AND t.tag_folded = " + p + "::bytea))";
            params.add_bytes(word);
        }
        // The score expression is the one indexed by saves_by_score; written differently, it could
        // not use that index. Ten votes up and four down score 6 and come before five up and none
        // down. The id at the end settles ties, so that the order between pages is definite.
        sql += f.by_date ? " ORDER BY s.updated DESC, s.id DESC"
                         : " ORDER BY (s.votes_up - s.votes_down) DESC, s.updated DESC, s.id DESC";
        sql += " LIMIT " + next() + "::bigint";
        params.add(f.count);
        sql += " OFFSET " + next() + "::bigint";
        params.add(f.start);
        // Taken only once the text is complete, so that a pooled connection is not held while
        // strings are put together.
        PgConnection db(*pool_);
        PgResult r = db.run(sql, params);
        if (!r.ok()) return failed(r);
        // Reached only after the query succeeded, so a failure leaves the caller's list as it was.
        out.clear();
        for (int row = 0; row < r.rows(); ++row) out.push_back(read_save(r, row));
        return STORE_OK;
    }

    // Spellings that fold alike are one group, shown by the smallest spelling in byte order: "Red"
    // on one published save and "red" on two give "Red" with 3 uses. A save has a folded tag at
    // most once, so the count is one of saves.
    int top_tags(int64_t limit, std::vector<TagCount>& out) override {
        PgConnection db(*pool_);
        PgResult r = db.run(
            "SELECT (array_agg(t.tag ORDER BY t.tag))[1] AS shown, COUNT(*)::bigint AS uses FROM tags t "
            "JOIN saves s ON s.id = t.save WHERE s.published = 1 GROUP BY t.tag_folded "
            "ORDER BY uses DESC, shown LIMIT $1::bigint",
            PgParams().add(limit));
        if (!r.ok()) return failed(r);
        out.clear();
        for (int row = 0; row < r.rows(); ++row) out.push_back({r.bytes_at(row, 0), r.int_at(row, 1)});
        return STORE_OK;
    }

    // No vote is a success with direction 0, which cannot be confused with a stored one, since the
    // table admits only -1 and 1. The column name is quoted because user is a reserved word in
    // PostgreSQL.
    int vote_get(int64_t save, int64_t user, int& direction) override {
        PgConnection db(*pool_);
        PgResult r = db.run("SELECT direction FROM votes WHERE save = $1::bigint AND \"user\" = $2::bigint",
                            PgParams().add(save).add(user));
        if (!r.ok()) return failed(r);
        direction = r.rows() ? static_cast<int>(r.int_at(0, 0)) : 0;
        return STORE_OK;
    }

    // A first vote stands: a second one by the same user gives STORE_EXISTS and does not change
    // the direction. The counts in the save's row are raised by the trigger on votes, within the
    // same statement's transaction.
    int vote_add(int64_t save, int64_t user, int direction) override {
        PgConnection db(*pool_);
        PgResult r = db.run("INSERT INTO votes (save, \"user\", direction) VALUES ($1::bigint, $2::bigint, $3::bigint)",
                            PgParams().add(save).add(user).add(direction));
        return r.ok() ? STORE_OK : refused(r);
    }

    // Ids are handed out as tags are added, so sorting by them lists older tags first.
    int tags_list(int64_t save, std::vector<std::string>& out) override {
        PgConnection db(*pool_);
        PgResult r = db.run("SELECT tag FROM tags WHERE save = $1::bigint ORDER BY id", PgParams().add(save));
        if (!r.ok()) return failed(r);
        out.clear();
        for (int row = 0; row < r.rows(); ++row) out.push_back(r.bytes_at(row, 0));
        return STORE_OK;
    }

    // Uniqueness is by save and folded tag, so another spelling of a tag already there gives
    // STORE_EXISTS. The caller passes both forms; nothing is folded here.
    int tag_add(int64_t save, const std::string& tag, const std::string& tag_folded) override {
        PgConnection db(*pool_);
        PgResult r = db.run("INSERT INTO tags (save, tag, tag_folded) VALUES ($1::bigint, $2::bytea, $3::bytea)",
                            PgParams().add(save).add_bytes(tag).add_bytes(tag_folded));
        return r.ok() ? STORE_OK : refused(r);
    }

    int tag_remove(int64_t save, const std::string& tag_folded) override {
        PgConnection db(*pool_);
        return changed(db.run("DELETE FROM tags WHERE save = $1::bigint AND tag_folded = $2::bytea",
                              PgParams().add(save).add_bytes(tag_folded)));
    }

    int tag_vote(int64_t save, const std::string& tag_folded, int64_t user, int direction,
                 int remove_below) override {
        PgConnection db(*pool_);
        // The row lock, the vote, the new sum and a possible removal must take effect together, so
        // they share one transaction.
        PgResult begun = db.script("BEGIN");
        if (!begun.ok()) return failed(begun);
        int result = tag_vote_in(db, save, tag_folded, user, direction, remove_below);
        if (result != STORE_OK) return result;  // the connection rolls back when given back
        // The deferred triggers that raise the change counter run during COMMIT, so an error can
        // still turn up here and the vote counts only once this succeeded.
        PgResult committed = db.script("COMMIT");
        return committed.ok() ? STORE_OK : failed(committed);
    }

    // A window that has ended counts as 0 although its row may still be there. One that ends
    // exactly at now has ended, the same limit as in throttle_add and throttle_prune.
    int throttle_count(int kind, const std::string& key, int64_t now, int64_t& events) override {
        PgConnection db(*pool_);
        PgResult r = db.run(
            "SELECT events FROM throttles WHERE kind = $1::bigint AND key = $2::bytea AND window_end > $3::bigint",
            PgParams().add(kind).add_bytes(key).add(now));
        if (!r.ok()) return failed(r);
        events = r.rows() ? r.int_at(0, 0) : 0;
        return STORE_OK;
    }

    // One atomic statement, so that instances counting the same key lose no event. The window is
    // fixed by its first event: with a window of 600, an event at 1000 stores 1 and the end 1600;
    // one at 1200 makes it 2 and keeps 1600; one at 1600 starts again with 1 and the end 2200.
    // Both CASE expressions see the row as it was before the update.
    int throttle_add(int kind, const std::string& key, int64_t now, int64_t window, int64_t& events) override {
        PgConnection db(*pool_);
        PgResult r = db.run(
            "INSERT INTO throttles AS t (kind, key, window_end, events) "
            "VALUES ($1::bigint, $2::bytea, $3::bigint + $4::bigint, 1) ON CONFLICT (kind, key) DO UPDATE SET "
            "events = CASE WHEN t.window_end <= $3::bigint THEN 1 ELSE t.events + 1 END, "
            "window_end = CASE WHEN t.window_end <= $3::bigint THEN EXCLUDED.window_end ELSE t.window_end END "
            "RETURNING events",
            PgParams().add(kind).add_bytes(key).add(now).add(window));
        if (!r.ok() || r.rows() != 1) return failed(r);
        events = r.int_at(0, 0);
        return STORE_OK;
    }

    // A key without a row is a success here, unlike in the changes that go through changed().
    int throttle_clear(int kind, const std::string& key) override {
        PgConnection db(*pool_);
        PgResult r = db.run("DELETE FROM throttles WHERE kind = $1::bigint AND key = $2::bytea",
                            PgParams().add(kind).add_bytes(key));
        return r.ok() ? STORE_OK : failed(r);
    }

    // Removes just the rows that throttle_count already ignores and throttle_add would restart, so
    // pruning at any time alters no answer.
    int throttle_prune(int64_t now) override {
        PgConnection db(*pool_);
        PgResult r = db.run("DELETE FROM throttles WHERE window_end <= $1::bigint", PgParams().add(now));
        return r.ok() ? STORE_OK : failed(r);
    }

    // One release is kept per pair of architecture and instruction set. A new one overwrites it
    // whatever its version; the numbers are not compared.
    int release_put(const std::string& architecture, const std::string& instruction_set,
                    const Release& rel) override {
        PgConnection db(*pool_);
        PgResult r = db.run(
            "INSERT INTO releases (architecture, instruction_set, major, minor, signature, payload) "
            "VALUES ($1::text, $2::text, $3::bigint, $4::bigint, $5::text, $6::bytea) "
            "ON CONFLICT (architecture, instruction_set) DO UPDATE SET major = EXCLUDED.major, "
            "minor = EXCLUDED.minor, signature = EXCLUDED.signature, payload = EXCLUDED.payload",
            PgParams().add_text(architecture).add_text(instruction_set).add(rel.major).add(rel.minor)
                .add_text(rel.signature).add_bytes(rel.payload));
        return r.ok() ? STORE_OK : failed(r);
    }

    int release_get(const std::string& architecture, const std::string& instruction_set, bool with_payload,
                    Release& out) override {
        PgConnection db(*pool_);
        // Without the payload a constant stands in its column, so that the stored bytes are not
        // fetched and column 3 can be read in both cases.
        PgResult r = db.run(with_payload ? "SELECT major, minor, signature, payload FROM releases "
                                           "WHERE architecture = $1::text AND instruction_set = $2::text"
                                         : "SELECT major, minor, signature, ''::bytea FROM releases "
                                           "WHERE architecture = $1::text AND instruction_set = $2::text",
                            PgParams().add_text(architecture).add_text(instruction_set));
        if (!r.ok()) return failed(r);
        if (!r.rows()) return STORE_NOT_FOUND;
        out.major = static_cast<int>(r.int_at(0, 0));
        out.minor = static_cast<int>(r.int_at(0, 1));
        out.signature = r.bytes_at(0, 2);
        out.payload = r.vector_at(0, 3);
        return STORE_OK;
    }

    // The major number decides before the minor, so 2.1 is newer than 1.9. The search spans all
    // architectures, so the result need not exist for each of them.
    int release_newest(int& major, int& minor) override {
        PgConnection db(*pool_);
        PgResult r = db.run("SELECT major, minor FROM releases ORDER BY major DESC, minor DESC LIMIT 1");
        if (!r.ok()) return failed(r);
        if (!r.rows()) return STORE_NOT_FOUND;
        major = static_cast<int>(r.int_at(0, 0));
        minor = static_cast<int>(r.int_at(0, 1));
        return STORE_OK;
    }

    int generation(int64_t& out) override {
        PgConnection db(*pool_);
        // The counter is spread over 16 rows, and one statement sums them in one snapshot. Compare
        // it for change only, not as a number of operations: a vote raises it by two, once for its
        // own row and once for the save whose counts the trigger updates.
        PgResult r = db.run("SELECT sum(n)::bigint FROM generation");
        if (!r.ok() || r.rows() != 1) return failed(r);
        out = r.int_at(0, 0);
        return STORE_OK;
    }

private:
    // Must run inside the transaction that tag_vote opened, as the row lock lasts only until its
    // end. It neither commits nor rolls back; any result but STORE_OK tells the caller to abandon
    // the transaction.
    static int tag_vote_in(PgConnection& db, int64_t save, const std::string& tag_folded, int64_t user,
                           int direction, int remove_below) {
        // The tag's row is locked, so that two votes on it at once are counted in turn.
        PgResult find = db.run("SELECT id FROM tags WHERE save = $1::bigint AND tag_folded = $2::bytea FOR UPDATE",
                               PgParams().add(save).add_bytes(tag_folded));
        if (!find.ok()) return failed(find);
        if (!find.rows()) return STORE_NOT_FOUND;
        const int64_t tag = find.int_at(0, 0);
        PgResult vote = db.run(
            "INSERT INTO tag_votes (tag, \"user\", direction) VALUES ($1::bigint, $2::bigint, $3::bigint)",
            PgParams().add(tag).add(user).add(direction));
        // The primary key on tag and user refuses a second vote, which ends as STORE_EXISTS.
        if (!vote.ok()) return refused(vote);
        // Summed after the insert, so the new vote is included, as are those of voters who held
        // the row lock before.
        PgResult score = db.run("SELECT COALESCE(SUM(direction), 0)::bigint FROM tag_votes WHERE tag = $1::bigint",
                                PgParams().add(tag));
        if (!score.ok()) return failed(score);
        // The limit itself is kept: with remove_below at -2, a score of -2 leaves the tag and -3
        // deletes it along with its votes. The caller gets STORE_OK either way.
        if (score.int_at(0, 0) < remove_below) {
            PgResult drop = db.run("DELETE FROM tags WHERE id = $1::bigint", PgParams().add(tag));
            if (!drop.ok()) return failed(drop);
        }
        return STORE_OK;
    }

    std::unique_ptr<PgPool> pool_;
};

}  // namespace

// Opens the pool and migrates the schema before a storage object exists, so its methods can count
// on the tables. On nullptr the reason is expected in error.
std::unique_ptr<Storage> storage_open_postgres(const std::string& conninfo, std::string& error) {
    auto pool = std::make_unique<PgPool>();
    if (!pool->open(conninfo, POOL_SIZE, error)) return nullptr;
    {
        // The block gives this connection back before the pool changes owner, and also before the
        // pool is destroyed when the migration fails.
        PgConnection db(*pool);
        if (!postgres_migrate(db, error)) return nullptr;
    }
    return std::make_unique<PostgresStorage>(std::move(pool));
}
