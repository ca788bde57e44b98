// Bringing a library file to today's shape: the numbered steps of library_schema.h, run at open.
#pragma once

#include <functional>
#include <string>

struct sqlite3;

enum class UpgradeResult {
    Current, // already today's version: nothing written
    Upgraded, // the missing steps ran and were committed
    Newer, // a later program's file: left as it is, never downgraded
    Failed, // nothing changed (locked past the busy time-out, read-only, not a database, a step
            // failed)
};

// The file's PRAGMA user_version, or -1 when it cannot be read. Blocks up to the connection's
// busy time-out.
int ReadSchemaVersion(sqlite3* db);

// Runs every step after the file's version, and sets the version, in one BEGIN IMMEDIATE
// transaction: the file is either as it was or fully upgraded, also after a kill midway. The
// version is read inside the transaction, so two programs opening one old file upgrade it once.
// afterStatement, when set, is called after each statement that ran (tests stop the process there).
// Any thread, one connection per thread; blocks on disk I/O and up to the busy time-out. error
// says why on Failed.
UpgradeResult UpgradeLibraryFile(
    sqlite3* db, std::string& error, const std::function<void()>& afterStatement = {});
