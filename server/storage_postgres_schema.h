// The PostgreSQL database's schema, one migration per version (the same version
// numbers as the SQLite schema), kept in the table tevrin_schema. Each migration runs in
// one transaction under an advisory lock, so several instances starting at once migrate
// a new database once. A database newer than this program is refused.
#pragma once

#include <string>

#include "server/pg_connection.h"

constexpr int POSTGRES_SCHEMA_VERSION = 4;

// Brings the database to version `target` (tests stop at older versions). False with a
// reason in `error`.
bool postgres_migrate(PgConnection& db, std::string& error, int target = POSTGRES_SCHEMA_VERSION);
