// A prepared SQLite statement with its parameters bound by position; finalised when it
// goes out of scope. The only way the SQLite backend runs SQL: every value from outside
// is bound, never spliced into the SQL text.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql) {
        ok_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) == SQLITE_OK;
    }
    ~SqliteStatement() { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool ok() const { return ok_; }

    // Binders return *this so that a statement reads as one chain; a failed bind makes
    // the statement fail at step().
    SqliteStatement& bind(int64_t v) {
        keep(sqlite3_bind_int64(stmt_, ++index_, v));
        return *this;
    }
    SqliteStatement& bind_text(std::string_view v) {
        keep(sqlite3_bind_text(stmt_, ++index_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // Raw bytes (names and tags in code page 1251 are kept as blobs, not as UTF-8 text).
    SqliteStatement& bind_blob(std::string_view v) {
        keep(sqlite3_bind_blob(stmt_, ++index_, v.empty() ? "" : v.data(), static_cast<int>(v.size()),
                               SQLITE_TRANSIENT));
        return *this;
    }
    SqliteStatement& bind_blob(const std::vector<uint8_t>& v) {
        return bind_blob(std::string_view(reinterpret_cast<const char*>(v.data()), v.size()));
    }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() {
        if (!ok_) return SQLITE_ERROR;
        return sqlite3_step(stmt_);
    }
    // Runs a statement that returns no rows; true when it completed.
    bool run() { return step() == SQLITE_DONE; }

    int64_t column_int(int c) const { return sqlite3_column_int64(stmt_, c); }
    std::string column_bytes(int c) const {
        const void* p = sqlite3_column_blob(stmt_, c);
        int n = sqlite3_column_bytes(stmt_, c);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
    }
    std::vector<uint8_t> column_vector(int c) const {
        const uint8_t* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, c));
        int n = sqlite3_column_bytes(stmt_, c);
        return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
    }

private:
    void keep(int rc) {
        if (rc != SQLITE_OK) ok_ = false;
    }
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
    int index_ = 0;
};
