// The SQLite database's schema, one migration per version: a new database runs them
// all, an older one the missing ones, each in its own transaction together with the
// new PRAGMA user_version. Opening a database newer than this program is refused.
#pragma once

#include <sqlite3.h>

#include <string>

constexpr int SQLITE_SCHEMA_VERSION = 4;

// Brings the database to version `target` (tests stop at older versions). False with a
// reason in `error`.
bool sqlite_migrate(sqlite3* db, std::string& error, int target = SQLITE_SCHEMA_VERSION);
