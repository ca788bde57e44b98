// Making a fresh library file of today's shape.
#include "library/library_file.h"

#include "library/library_schema.h"
#include "library/library_upgrade.h"

#include <cstdio>

#include <sqlite3.h>

namespace {

// Builds a new library in path + ".part" and renames it to path only after the upgrade has run,
// every listed table is found and the connection has closed. A failure on the way removes the
// temporary and leaves path as it was. The table check needs the open connection, so it comes
// before the close.
bool HasTable(sqlite3* db, std::string_view table)
{
    sqlite3_stmt* statement = nullptr;
    const char* sql = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return false;
    // Bound with its length, as a string_view need not end in a null.
    const bool found
        = sqlite3_bind_text(statement, 1, table.data(), int(table.size()), SQLITE_STATIC)
            == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == 1;
    sqlite3_finalize(statement);
    return found;
}

bool HasEveryTable(sqlite3* db)
{
    for (std::string_view table : LibraryTableNames()) {
        if (!HasTable(db, table))
            return false;
    }
    return true;
}

void RemoveLeftovers(const std::string& file)
{
    std::remove(file.c_str());
    // SQLite would take a stale journal of this name as belonging to the new file.
    std::remove((file + "-journal").c_str());
}

} // namespace

bool MakeLibraryFile(const std::string& path, std::string& error)
{
    // A temporary left by an interrupted run must not leak old tables into the new file.
    const std::string temporary = path + ".part";
    RemoveLeftovers(temporary);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close.
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        RemoveLeftovers(temporary);
        return false;
    }
    bool made = UpgradeLibraryFile(db, error) == UpgradeResult::Upgraded;
    if (made && !HasEveryTable(db)) {
        error = "the upgrade steps do not make every table";
        made = false;
    }
    // The close stands first in the condition so that it runs after a failure too, whose error is
    // then kept.
    if (sqlite3_close(db) != SQLITE_OK && made) {
        error = "closing the new file failed";
        made = false;
    }
    if (made && std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temporary + " to " + path;
        made = false;
    }
    if (!made)
        RemoveLeftovers(temporary);
    return made;
}
