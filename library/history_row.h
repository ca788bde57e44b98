// Writing one history row: the database steps of the recorder.
#pragma once

#include <QString>

class DatabaseConnection;
class Recordset;

// Closes both controls, opens connection on path and, in one transaction, replaces every row shown
// under the cleaned title (CleanTitle; rows stored before titles were cleaned included) by one new
// row (cleaned title, url) with the newest id. True when the row is stored; on any failure
// (file not usable, locked past the busy time-out, a failed statement, a kill midway) the table is
// left as it was, so no row is ever lost; the new row's id goes to writtenId when given. Both
// controls are closed again on return. The caller owns
// the controls for the call (the main window's under LibraryLock). Blocks on disk I/O and up to the
// busy time-out.
bool WriteHistoryRow(DatabaseConnection& connection, Recordset& recordset, const QString& path,
    const QString& title, const QString& url, qint64* writtenId = nullptr);
