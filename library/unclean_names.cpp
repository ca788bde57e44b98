// Whether a library file holds names stored before titles were cleaned.
#include "library/unclean_names.h"

#include "library/recordset.h"
#include "ui/ui_thread.h"

#include <map>
#include <mutex>
#include <utility>

namespace {
// Keeps one answer for each file path and table, so that a table is not scanned again once a
// look-up has succeeded; callers on different threads, the ahead-of-time worker among them, share
// this map under its mutex.
struct KnownAnswers {
    std::mutex mutex;
    std::map<std::pair<QString, ListTable>, bool> unclean;
};

// Never destroyed: a worker abandoned at exit may still be answering.
KnownAnswers& Known()
{
    static auto* known = new KnownAnswers;
    return *known;
}
}

bool MayHoldUncleanNames(Recordset& recordset, const QString& path, ListTable table)
{
    if (const std::optional<bool> known = KnownUncleanNames(path, table))
        return *known;
    // The mutex is not held during the query, so two threads may both scan the same table; the
    // later result overwrites the earlier.
    const bool read
        = recordset.Run(table == ListTable::History ? LibraryStatement::HistoryUncleanNameQuery
                                                    : LibraryStatement::FavouritesUncleanNameQuery);
    // A failed read is not remembered, so the next call tries again.
    if (!read)
        return true;
    const bool unclean = recordset.RecordCount() > 0;
    KnownAnswers& known = Known();
    const std::lock_guard lock(known.mutex);
    known.unclean[{ path, table }] = unclean;
    return unclean;
}

std::optional<bool> KnownUncleanNames(const QString& path, ListTable table)
{
    KnownAnswers& known = Known();
    const std::lock_guard lock(known.mutex);
    if (const auto found = known.unclean.find({ path, table }); found != known.unclean.end())
        return found->second;
    return std::nullopt;
}

void LookUpUncleanNamesAhead(const QString& path, ListTable table)
{
    StartWorker([path, table] {
        // Declared before the recordset, so it outlives the recordset attached to it.
        DatabaseConnection connection;
        Recordset recordset;
        if (!connection.Open(path))
            return;
        recordset.Attach(&connection);
        // The result is dropped: the call is made for the answer it leaves in the map.
        MayHoldUncleanNames(recordset, path, table);
    });
}
