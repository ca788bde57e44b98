// Writing one history row.
#include "library/history_row.h"

#include "library/library_schema.h"
#include "library/recordset.h"

bool WriteHistoryRow(DatabaseConnection& connection, Recordset& recordset, const QString& path,
    const QString& title, const QString& url, qint64* writtenId)
{
    recordset.Close();
    connection.Close();
    if (!connection.Open(path))
        return false;
    recordset.Attach(&connection);

    // The delete and the add land together or not at all: a failure or a kill between them must
    // not cost the row that was there.
    bool ok
        = connection.BeginTransaction() && recordset.Run(LibraryStatement::HistoryNameQuery, title);
    if (ok && recordset.RecordCount() > 0) {
        ok = recordset.Run(LibraryStatement::HistoryNameDelete, title);
        recordset.Update();
        ok = ok && recordset.Run(LibraryStatement::HistoryNameQuery, title);
    }
    if (ok) {
        recordset.AddRow();
        recordset.SetField(UrlField(), url);
        recordset.SetField(NameField(), title);
        recordset.Update();
        ok = !recordset.LastFailed();
    }
    ok = ok && connection.Commit();
    if (ok && writtenId)
        *writtenId = recordset.AddedId();

    recordset.Close();
    connection.Close(); // rolls back whatever was not committed
    return ok;
}
