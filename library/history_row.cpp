// Writing one history row.
#include "library/history_row.h"

#include "library/library_schema.h"
#include "library/recordset.h"
#include "library/unclean_names.h"
#include "remote/title_text.h"

bool WriteHistoryRow(DatabaseConnection& connection, Recordset& recordset, const QString& path,
    const QString& rawTitle, const QString& url, qint64* writtenId)
{
    const QString title = CleanTitle(rawTitle);
    recordset.Close();
    connection.Close();
    if (!connection.Open(path))
        return false;
    recordset.Attach(&connection);

    // The delete and the add land together or not at all: a failure or a kill between them must
    // not cost the row that was there.
    // Rows stored before titles were cleaned give way by the name they are shown under, so one
    // title never shows twice; a file without such rows is looked up through the name index.
    bool ok = connection.BeginTransaction();
    const bool shown = ok && MayHoldUncleanNames(recordset, path, ListTable::History);
    const LibraryStatement query
        = shown ? LibraryStatement::HistoryShownNameQuery : LibraryStatement::HistoryNameQuery;
    const LibraryStatement remove
        = shown ? LibraryStatement::HistoryShownNameDelete : LibraryStatement::HistoryNameDelete;
    ok = ok && recordset.Run(query, title);
    if (ok && recordset.RecordCount() > 0) {
        ok = recordset.Run(remove, title);
        recordset.Update();
        ok = ok && recordset.Run(query, title);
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
