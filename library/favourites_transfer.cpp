// The favourites to and from a bookmark file.
#include "library/favourites_transfer.h"

#include "library/library_schema.h"
#include "library/recordset.h"
#include "remote/site_rules.h"
#include "remote/title_text.h"

#include <QSet>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
bool IsWebAddress(const QString& address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

enum class Hold { Nothing, WriteLock };

// Opens libraryFile on connection and reads the favourites list into recordset; with the write
// lock taken before that read, so that what is read as "there already" stays so until the
// commit, whoever else writes the file. Empty when read, else what failed.
QString ReadFavouritesList(
    const QString& libraryFile, DatabaseConnection& connection, Recordset& recordset, Hold hold)
{
    if (libraryFile.isEmpty() || !connection.Open(libraryFile))
        return u"cannot open the library "_s + libraryFile
            + u" (missing, not a library, or locked by another program too long)"_s;
    recordset.Attach(&connection);
    if ((hold == Hold::WriteLock && !connection.BeginTransaction())
        || !recordset.Run(LibraryStatement::FavouritesList))
        return u"cannot read the favourites of "_s + libraryFile;
    return {};
}
}

FavouritesForExport ReadFavouritesForExport(const QString& libraryFile)
{
    FavouritesForExport result;
    DatabaseConnection connection;
    Recordset recordset;
    result.problem = ReadFavouritesList(libraryFile, connection, recordset, Hold::Nothing);
    if (!result.problem.isEmpty())
        return result;
    for (int row = 0, rows = recordset.RecordCount(); row < rows; ++row, recordset.NextRow()) {
        Bookmark bookmark;
        QString stored;
        recordset.ReadField(NameField(), stored);
        recordset.ReadField(UrlField(), bookmark.address);
        // As the panel shows it: a name stored before titles were cleaned goes out clean.
        bookmark.name = CleanTitle(stored);
        if (IsWebAddress(bookmark.address))
            result.bookmarks.append(bookmark);
        else
            ++result.leftOut;
    }
    result.ok = true;
    return result;
}

FavouritesImport ImportFavourites(
    const QString& libraryFile, const QList<Bookmark>& links, const QString& siteAddress)
{
    FavouritesImport result;
    if (siteAddress.isEmpty()) {
        result.problem = u"the site address is not known"_s;
        return result;
    }
    DatabaseConnection connection;
    Recordset recordset;
    result.problem = ReadFavouritesList(libraryFile, connection, recordset, Hold::WriteLock);
    if (!result.problem.isEmpty())
        return result;
    QSet<QString> names;
    QSet<QString> addresses;
    for (int row = 0, rows = recordset.RecordCount(); row < rows; ++row, recordset.NextRow()) {
        QString name, address;
        recordset.ReadField(NameField(), name);
        recordset.ReadField(UrlField(), address);
        // By the name it is shown under, as the favourites add compares.
        names.insert(CleanTitle(name));
        addresses.insert(address);
    }

    for (const Bookmark& link : links) {
        // A bookmark's name is outside text like a page title, and is cleaned the same way.
        const QString name = NameFromTitle(link.name);
        if (!IsFilmPageOfSite(link.address, siteAddress)) {
            ++result.notFilmPages;
        } else if (name.isEmpty()) {
            ++result.nameless;
        } else if (names.contains(name) || addresses.contains(link.address)) {
            ++result.alreadyFavourites;
        } else {
            // The list read under the write lock already answers "is it there?": one insert
            // per link keeps the lock short, however long the file.
            recordset.AddRow();
            recordset.SetField(UrlField(), link.address);
            recordset.SetField(NameField(), name);
            recordset.Update();
            if (recordset.LastFailed()) {
                connection.Rollback();
                result = {};
                result.problem = u"cannot write the favourites of "_s + libraryFile;
                return result;
            }
            names.insert(name);
            addresses.insert(link.address);
            ++result.added;
        }
    }
    if (!connection.Commit()) {
        result = {};
        result.problem = u"cannot write the favourites of "_s + libraryFile;
        return result;
    }
    result.ok = true;
    return result;
}
