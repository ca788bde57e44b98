// The favourites to and from a browser's bookmark file, from the command line.
#include "shell/favourites_commands.h"

#include "browse/site_address.h"
#include "library/bookmark_file.h"
#include "library/favourites_transfer.h"
#include "library/library_paths.h"
#include "remote/content_server.h"
#include "shell/single_instance.h"
#include "ui/program_directory.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// The folder the exported favourites stand in, in the browser that imports them.
const QString kExportFolder = u"Tessik"_s;

void Say(std::FILE* stream, const QString& line)
{
    const QByteArray bytes = (line + u'\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Returns the exit code for a failure, so a caller can report and leave in one statement.
int Fail(const QString& what, const QString& why)
{
    Say(stderr, u"tessik: "_s + what + u": "_s + why);
    return 1;
}

// The library a start would use, made from the template, checked and upgraded as a start does.
LibraryPlace ThisUsersLibrary()
{
    // The user's folder follows the application name, so SetProgramIdentity() must have run.
    return ChooseLibraryFile(ProgramDirectory(), UserLibraryDirectory());
}

QString Favourites(int count)
{
    return count == 1 ? u"1 favourite"_s : u"%1 favourites"_s.arg(count);
}
}

int ExportFavouritesCommand(const QString& file)
{
    const QString what = u"cannot export the favourites"_s;
    const LibraryPlace library = ThisUsersLibrary();
    // Only an unusable library stops an export. A read-only one is good enough, since the export
    // just reads it; the import checks for that as well.
    if (!library.usable)
        return Fail(what, library.problem);
    const FavouritesForExport favourites = ReadFavouritesForExport(library.file);
    if (!favourites.ok)
        return Fail(what, favourites.problem);
    // QSaveFile writes to a temporary file and puts it in place of the target only in commit(). If
    // any step fails, an earlier export under that name stays as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)
        || out.write(BookmarkFileText(favourites.bookmarks, kExportFolder)) < 0 || !out.commit())
        return Fail(what, u"cannot write "_s + file + u": "_s + out.errorString());
    QString said = u"Wrote "_s + Favourites(int(favourites.bookmarks.size())) + u" to "_s + file;
    if (favourites.leftOut > 0)
        said += u"; left out %1 whose address is not a web address"_s.arg(favourites.leftOut);
    Say(stdout, said + u'.');
    return 0;
}

int ImportFavouritesCommand(const QString& file)
{
    const QString what = u"cannot import the favourites"_s;
    // The bookmark file is read and checked before the library is chosen and the site address
    // downloaded, so a wrong file fails early and without the network.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(what, u"cannot read "_s + file + u": "_s + in.errorString());
    // Asks for one byte more than the limit: a file of exactly the limit passes, a longer one
    // gives limit + 1 bytes and is refused without reading the rest.
    const QByteArray bytes = in.read(kBookmarkFileMaxBytes + 1);
    if (bytes.size() > kBookmarkFileMaxBytes)
        return Fail(what, file + u" is larger than any bookmark file"_s);
    // read() hands back what it got before an error, so a cut-off file would look like a short one
    // without this check.
    if (in.error() != QFileDevice::NoError)
        return Fail(what, u"cannot read "_s + file + u": "_s + in.errorString());
    const std::optional<QList<Bookmark>> links = ReadBookmarkFile(bytes);
    if (!links)
        return Fail(what,
            file + u" is not a bookmark file (a browser's export begins with"_s
                + u" <!DOCTYPE NETSCAPE-Bookmark-file-1>)"_s);

    const LibraryPlace library = ThisUsersLibrary();
    if (!library.usable)
        return Fail(what, library.problem);
    // Checked before the download, which would be wasted on a library that cannot be written.
    if (library.readOnly)
        return Fail(what, library.problem + u"; nothing was added"_s);
    // Which links are the site's film pages only the site address tells; a guess could fill the
    // favourites with pages of anywhere.
    const QString site = DownloadSiteAddress();
    if (site.isEmpty())
        return Fail(what,
            u"the site address could not be fetched from the content server "_s
                + ContentServerBase()
                + u", and without it no link can be told to be a film page of the site;"_s
                + u" nothing was added"_s);

    const FavouritesImport done = ImportFavourites(library.file, *links, site);
    if (!done.ok)
        return Fail(what, done.problem + u"; nothing was added"_s);
    // Only reasons that occurred are listed. With 3 added, 2 already there and 1 nameless, the
    // line reads "Added 3 favourites from a.html; skipped 3 (2 already favourites, 1 without a
    // name)."
    QStringList skipped;
    if (done.alreadyFavourites > 0)
        skipped << u"%1 already favourites"_s.arg(done.alreadyFavourites);
    // The address is filled in last, so a "%" sequence inside it is not taken for a place to fill.
    if (done.notFilmPages > 0)
        skipped << u"%1 not film pages of the site %2"_s.arg(done.notFilmPages).arg(site);
    if (done.nameless > 0)
        skipped << u"%1 without a name"_s.arg(done.nameless);
    const int skippedCount = done.alreadyFavourites + done.notFilmPages + done.nameless;
    QString said = u"Added "_s + Favourites(done.added) + u" from "_s + file
        + u"; skipped %1"_s.arg(skippedCount);
    if (!skipped.isEmpty())
        said += u" ("_s + skipped.join(u", "_s) + u')';
    Say(stdout, said + u'.');
    // With nothing added, a running program has nothing new to show. The name is made from the
    // library file, as main() makes its own, so the message goes to the program on the same
    // library.
    if (done.added > 0)
        TellRunningInstanceFavouritesChanged(InstanceServerName(library.file));
    return 0;
}
