// Bringing a library file to today's shape.
#include "library/library_upgrade.h"

#include "library/library_schema.h"

#include <sqlite3.h>

namespace {

bool Exec(sqlite3* db, const std::string& sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

void RollBack(sqlite3* db)
{
    // A failed statement with an I/O error may already have ended the transaction.
    if (sqlite3_get_autocommit(db) == 0)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace

int ReadSchemaVersion(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    const int version
        = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return version;
}

UpgradeResult UpgradeLibraryFile(
    sqlite3* db, std::string& error, const std::function<void()>& afterStatement)
{
    // A look before the write lock, so a current or newer file is never locked for writing (and a
    // read-only one of today's version is simply used).
    const int seen = ReadSchemaVersion(db);
    if (seen < 0) {
        error = sqlite3_errmsg(db);
        return UpgradeResult::Failed;
    }
    if (seen > kLibrarySchemaVersion)
        return UpgradeResult::Newer;
    if (seen == kLibrarySchemaVersion)
        return UpgradeResult::Current;

    if (!Exec(db, "BEGIN IMMEDIATE", error))
        return UpgradeResult::Failed;
    const int from = ReadSchemaVersion(db);
    if (from < 0 || from >= kLibrarySchemaVersion) {
        RollBack(db);
        if (from < 0)
            error = sqlite3_errmsg(db);
        return from < 0                    ? UpgradeResult::Failed
            : from > kLibrarySchemaVersion ? UpgradeResult::Newer
                                           : UpgradeResult::Current;
    }
    for (const UpgradeStep& step : LibraryUpgradeSteps()) {
        if (step.version <= from)
            continue;
        for (const std::string& sql : step.statements) {
            if (!Exec(db, sql, error)) {
                error = "upgrade step " + std::to_string(step.version) + ": " + error;
                RollBack(db);
                return UpgradeResult::Failed;
            }
            if (afterStatement)
                afterStatement();
        }
    }
    // The version is a plain number in the header, changed inside the same transaction.
    if (!Exec(db, "PRAGMA user_version = " + std::to_string(kLibrarySchemaVersion), error)
        || !Exec(db, "COMMIT", error)) {
        RollBack(db);
        return UpgradeResult::Failed;
    }
    return UpgradeResult::Upgraded;
}
