// Making a fresh library file from the schema text.
#include "library/library_file.h"

#include <cstdio>

#include <sqlite3.h>

namespace {

bool Exec(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

bool HasLibraryTables(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    const char* sql = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                      "('历史记录', '我的收藏')";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return false;
    const bool both
        = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == 2;
    sqlite3_finalize(statement);
    return both;
}

void RemoveLeftovers(const std::string& file)
{
    std::remove(file.c_str());
    std::remove((file + "-journal").c_str());
}

} // namespace

bool MakeLibraryFile(const std::string& schemaSql, const std::string& path, std::string& error)
{
    // A temporary left by an interrupted run must not leak old tables into the new file.
    const std::string temporary = path + ".part";
    RemoveLeftovers(temporary);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        RemoveLeftovers(temporary);
        return false;
    }
    bool made = Exec(db, "BEGIN IMMEDIATE", error) && Exec(db, schemaSql.c_str(), error);
    if (made && !HasLibraryTables(db)) {
        error = "the schema does not create the tables 历史记录 and 我的收藏";
        made = false;
    }
    made = made && Exec(db, "COMMIT", error);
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
