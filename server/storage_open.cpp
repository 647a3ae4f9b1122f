/*
 * Opens PostgreSQL when `db` is given, else SQLite; a failure never falls back to the other.
 */
#include "server/data_folder.h"
#include "server/storage.h"

std::unique_ptr<Storage> storage_open(const std::string& db, const std::string& data_folder, std::string& error) {
    if (db.empty()) return storage_open_sqlite(data_folder + "/" + DATABASE_FILE, error);
    return storage_open_postgres(db, error);
}
