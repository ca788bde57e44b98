// Whether a library file holds names stored before titles were cleaned.
#include "library/unclean_names.h"

#include "library/recordset.h"

#include <map>
#include <mutex>
#include <utility>

bool MayHoldUncleanNames(Recordset& recordset, const QString& path, ListTable table)
{
    static std::mutex mutex;
    static std::map<std::pair<QString, ListTable>, bool> known;
    const std::pair key { path, table };
    {
        const std::lock_guard lock(mutex);
        if (const auto found = known.find(key); found != known.end())
            return found->second;
    }
    const bool read
        = recordset.Run(table == ListTable::History ? LibraryStatement::HistoryUncleanNameQuery
                                                    : LibraryStatement::FavouritesUncleanNameQuery);
    if (!read)
        return true;
    const bool unclean = recordset.RecordCount() > 0;
    const std::lock_guard lock(mutex);
    known[key] = unclean;
    return unclean;
}
