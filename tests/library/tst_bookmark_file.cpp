// Favourites to and from the bookmark file browsers export: reading Chromium's and Firefox's
// exports (folders, separators, icons, other sites' links, non-ASCII names, entities), writing
// names and addresses so that they come back exactly, and what an import adds to a library.
#include "change_runtime_settings.h"
#include "library/bookmark_file.h"
#include "library/favourites_transfer.h"
#include "library/library_schema.h"
#include "library_fixture.h"

#include <QFile>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {
// The fixture files hold links under this very address, port included. Changing it here alone
// breaks the exact lists below and turns the fixtures' film pages into another site's.
const QString kSite = u"http://127.0.0.1:8765/site/"_s;

// A file that cannot be opened gives empty bytes. That still fails the tests, because
// ReadsBrowserExports checks for it and the reader refuses empty input.
QByteArray Fixture(const QString& name)
{
    QFile file(QStringLiteral(TESSIK_BOOKMARK_FIXTURES) + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Film(3) is the site address followed by detail1/3.html, the form an import accepts as a film
// page, with or without a query behind it.
QString Film(int number) { return kSite + u"detail1/%1.html"_s.arg(number); }

// Stores the row through AddLibraryRow instead of ImportFavourites, so the name and address go in
// as given. Tests use this to set up rows an import would not make, such as one without an address
// or one with control characters in its name.
bool AddFavourite(const QString& library, const QString& name, const QString& url)
{
    DatabaseConnection connection;
    Recordset recordset;
    if (!connection.Open(library))
        return false;
    recordset.Attach(&connection);
    return AddLibraryRow(recordset, LibraryStatement::FavouritesNameQuery, name, url);
}

// Uses the same "name @ address" form as the rows the tests expect from TableRows. A link without
// a name becomes " @ " and its address.
QStringList Rows(const QList<Bookmark>& bookmarks)
{
    QStringList rows;
    for (const Bookmark& bookmark : bookmarks)
        rows << bookmark.name + u" @ "_s + bookmark.address;
    return rows;
}

// What an import said, as one text a failure shows whole.
QString Counts(const FavouritesImport& done)
{
    // The flag prints as 1 or 0. The four numbers after it add up to the number of links given to
    // a successful import, since each link is counted under one heading.
    return u"ok %1 added %2 already %3 not-film %4 nameless %5"_s.arg(done.ok)
        .arg(done.added)
        .arg(done.alreadyFavourites)
        .arg(done.notFilmPages)
        .arg(done.nameless);
}
}

// The tests go from the reader alone, through writer and reader together, to imports into a
// library file. A slot with a _data twin runs once per row of it, and each QFETCH name must match
// a column there. Each run that needs a library makes its own fresh directory, so no rows carry
// over between runs.
class TestBookmarkFile : public QObject {
    Q_OBJECT
private slots:
    void ReadsBrowserExports_data();
    void ReadsBrowserExports();
    void RefusesWhatIsNoBookmarkFile_data();
    void RefusesWhatIsNoBookmarkFile();
    void TextsComeBackExactly_data();
    void TextsComeBackExactly();
    void ImportAddsNewFilmPagesOfTheSite_data();
    void ImportAddsNewFilmPagesOfTheSite();
    void ExportImportsIntoAnotherLibrary();
    void NamesAreCleanedAsTitlesAre();
    void ImportThatCannotWriteAddsNothing_data();
    void ImportThatCannotWriteAddsNothing();
};

// The expected lists hold every link in file order, unfiltered: the script, the browser's own
// pages, the repeated film and the nameless link all stay. Sorting these out is left to
// ImportFavourites, whose counts depend on seeing them.
void TestBookmarkFile::ReadsBrowserExports_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("Chromium")
        << u"chromium.html"_s
        << QStringList {
               u"长河落日 - 电影 @ "_s + Film(1),
               u"Tom & Jerry <1940> \"cat\" 'mouse' @ "_s + Film(2),
               u"播放：Tom & Jerry @ "_s + kSite + u"video1/2.html"_s,
               u"Amélie — 天使爱美丽 🎬 @ "_s + Film(3) + u"?from=%E6%90%9C&page=2"_s,
               u"Elsewhere, also detail1 @ https://www.example.org/detail1/9.html"_s,
               u"bookmarklet @ javascript:alert(document.cookie)"_s,
               u"长河落日 - 电影 @ "_s + Film(1),
               u"Settings @ chrome://settings/"_s,
               u" @ "_s + Film(4),
           };
    QTest::newRow("Firefox")
        << u"firefox.html"_s
        << QStringList {
               u"Recent Tags @ place:parent=menu________&queryType=1&sort=12&maxResults=10&excludeQueries=1"_s,
               u"春江花月夜🌙 @ "_s + Film(5),
               u"Ça\u00A0va — «六» @ "_s + Film(6),
               u"Get Help @ https://support.mozilla.org/products/firefox"_s,
               u"长河落日 @ "_s + Film(7),
               u"站点首页 @ "_s + kSite + u"index.html"_s,
               u"local detail1 @ file:///home/someone/detail1.html"_s,
           };
}

void TestBookmarkFile::ReadsBrowserExports()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, links);
    const QByteArray bytes = Fixture(fixture);
    QVERIFY(!bytes.isEmpty());
    const std::optional<QList<Bookmark>> read = ReadBookmarkFile(bytes);
    // An empty optional means the file was refused, which is different from a bookmark file that
    // has no links.
    QVERIFY(read);
    QCOMPARE(Rows(*read), links);
}

void TestBookmarkFile::RefusesWhatIsNoBookmarkFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    // A link in the text is not enough, because the file must also announce itself as a bookmark
    // file.
    QTest::newRow("a web page") << QByteArray("<!DOCTYPE html><html><a href=\"http://x/\">x</a>");
    // The length is given because the constructor would otherwise stop at the leading zero byte
    // and repeat the "empty" row. The 16 bytes are three control bytes, twelve characters of
    // markup and the literal's closing zero.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02<A HREF=\"x\">", 16);
    QTest::newRow("doctype cut short") << QByteArray("<!DOCTYPE NETSCAPE-Bookmark");
}

void TestBookmarkFile::RefusesWhatIsNoBookmarkFile()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!ReadBookmarkFile(bytes));
}

void TestBookmarkFile::TextsComeBackExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::newRow("plain") << u"长河落日"_s << Film(1);
    // The quotes in the address matter as much as the markup in the name: written as they stand,
    // they would end the attribute that holds the address.
    QTest::newRow("markup") << u"<b>Tom</b> & \"Jerry\" 'n'"_s << Film(2) + u"?a=1&b=\"2\"<"_s;
    // Stored titles are the page's text as it stands, references included.
    QTest::newRow("entity left as it was") << u"Tom &amp; Jerry &#39;"_s << Film(3) + u"&amp;"_s;
    // HTML normally folds runs of blanks and drops those at the ends, so this row fails if the
    // reader treats a name as ordinary page text.
    QTest::newRow("blanks at the ends and in runs") << u"  two  spaces  "_s << Film(4);
    QTest::newRow("line break, tab, return") << u"第一行\n第二行\t\r"_s << Film(5);
    // Writer and reader keep control characters. Removing them from names is the work of
    // ReadFavouritesForExport and ImportFavourites, as NamesAreCleanedAsTitlesAre shows.
    QTest::newRow("controls") << u"a\u0001b\u007Fc\u0085"_s << Film(6);
    QTest::newRow("astral and joiners") << u"🎬 👨‍👩‍👧 \u200F"_s << Film(7);
    QTest::newRow("empty name") << QString() << Film(8);
}

void TestBookmarkFile::TextsComeBackExactly()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    // The second bookmark shows that nothing in the first one spills over into what follows, as an
    // unescaped quote or tag would. The folder name carries markup for the same reason: it must
    // not turn into a link or hide one. Its own text is not compared.
    const QList<Bookmark> written { { name, address }, { u"next"_s, Film(99) } };
    const std::optional<QList<Bookmark>> read
        = ReadBookmarkFile(BookmarkFileText(written, u"文件夹 & <folder>"_s));
    QVERIFY(read);
    QCOMPARE(Rows(*read), Rows(written));
}

// The counts can be checked against the link lists in ReadsBrowserExports_data: Chromium's nine
// links are 3 added, 1 already there, 4 not film pages and 1 nameless; Firefox's seven are 1, 2, 4
// and 0 in the next row.
void TestBookmarkFile::ImportAddsNewFilmPagesOfTheSite_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("before"); // name, url, name, url …
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("counts");
    QTest::newRow("Chromium, empty library")
        << u"chromium.html"_s << QStringList {}
        << QStringList { u"长河落日 - 电影 @ "_s + Film(1),
               u"Tom & Jerry <1940> \"cat\" 'mouse' @ "_s + Film(2),
               u"Amélie — 天使爱美丽 🎬 @ "_s + Film(3) + u"?from=%E6%90%9C&page=2"_s }
        // The second 长河落日 is the first's again; the play page, the other site, the
        // bookmarklet and chrome:// are no film pages of the site; one has no name.
        << u"ok 1 added 3 already 1 not-film 4 nameless 1"_s;
    // Either match is enough to skip a link. Film(7) is skipped because its name is already stored
    // with Film(70), and Film(6) because its address is stored under another name. Both stored
    // rows stay as they were, and only Film(5) is added.
    QTest::newRow("Firefox, same name or address there already")
        << u"firefox.html"_s << QStringList { u"长河落日"_s, Film(70), u"另一个名字"_s, Film(6) }
        << QStringList { u"长河落日 @ "_s + Film(70), u"另一个名字 @ "_s + Film(6),
               u"春江花月夜🌙 @ "_s + Film(5) }
        << u"ok 1 added 1 already 2 not-film 4 nameless 0"_s;
    // Chromium 156's own export, after it imported a Tessik export (another site's port here)
    // and both fixtures above: its own folders, and names it took without decoding them.
    QTest::newRow("Chromium 156's export")
        << u"chromium-156-export.html"_s << QStringList {}
        << QStringList { u"长河落日 - 电影 @ "_s + Film(1),
               u"Tom & Jerry <1940> \"cat\" 'mouse' @ "_s + Film(2),
               u"Amélie — 天使爱美丽 🎬 @ "_s + Film(3) + u"?from=%E6%90%9C&page=2"_s,
               u"长河落日 @ "_s + Film(7), u"春江花月夜&#x1F319; @ "_s + Film(5),
               u"Ça&nbsp;va — «六» @ "_s + Film(6) }
        << u"ok 1 added 6 already 1 not-film 10 nameless 1"_s;
    // The library starts with just the rows a first import of this file would add, so the second
    // finds all three and changes nothing.
    QTest::newRow("imported twice")
        << u"firefox.html"_s
        << QStringList { u"春江花月夜🌙"_s, Film(5), u"Ça\u00A0va — «六»"_s, Film(6), u"长河落日"_s,
               Film(7) }
        << QStringList { u"春江花月夜🌙 @ "_s + Film(5), u"Ça\u00A0va — «六» @ "_s + Film(6),
               u"长河落日 @ "_s + Film(7) }
        << u"ok 1 added 0 already 3 not-film 4 nameless 0"_s;
}

void TestBookmarkFile::ImportAddsNewFilmPagesOfTheSite()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QString, counts);
    FreshProgramDirectory directory;
    QVERIFY2(directory.IsValid(), qPrintable(directory.Error()));
    // Takes the list two at a time, name then address. The sizes are signed, so an empty list ends
    // the loop at once.
    for (qsizetype i = 0; i + 1 < before.size(); i += 2)
        QVERIFY(AddFavourite(directory.LibraryFile(), before.at(i), before.at(i + 1)));
    const std::optional<QList<Bookmark>> links = ReadBookmarkFile(Fixture(fixture));
    QVERIFY(links);
    const FavouritesImport done = ImportFavourites(directory.LibraryFile(), *links, kSite);
    QCOMPARE(Counts(done), counts);
    // The order counts too: rows that were there before come first, then the new ones as they
    // stand in the file.
    QCOMPARE(TableRows(directory.LibraryFile(), kFavouritesTable), after);
}

void TestBookmarkFile::ExportImportsIntoAnotherLibrary()
{
    FreshProgramDirectory from;
    FreshProgramDirectory to;
    QVERIFY2(from.IsValid() && to.IsValid(), qPrintable(from.Error() + to.Error()));
    const QStringList kept { u"长河落日 @ "_s + Film(1),
        u"  Tom &amp; <Jerry>\n第二行 @ "_s + Film(2),
        u"it's \"quoted\" @ "_s + Film(3) + u"?q=1&r=2"_s };
    // A row is split at its first " @ ", so the names in this list must not contain that text.
    for (const QString& row : kept)
        QVERIFY(AddFavourite(
            from.LibraryFile(), row.section(u" @ "_s, 0, 0), row.section(u" @ "_s, 1)));
    // Rows a browser could not open: left out, and counted.
    QVERIFY(AddFavourite(from.LibraryFile(), u"no address"_s, QString()));
    QVERIFY(AddFavourite(from.LibraryFile(), u"script"_s, u"javascript:alert(1)"_s));

    const FavouritesForExport exported = ReadFavouritesForExport(from.LibraryFile());
    QVERIFY2(exported.ok, qPrintable(exported.problem));
    QCOMPARE(exported.leftOut, 2);
    const std::optional<QList<Bookmark>> links
        = ReadBookmarkFile(BookmarkFileText(exported.bookmarks, u"Tessik"_s));
    QVERIFY(links);
    const FavouritesImport done = ImportFavourites(to.LibraryFile(), *links, kSite);
    // No link is counted as not-film, which shows that the two unusable rows were dropped on
    // export and never reached the file.
    QCOMPARE(Counts(done), u"ok 1 added 3 already 0 not-film 0 nameless 0"_s);
    // The leading blanks and the line break in the second name survive the whole way, so the
    // cleaning of names does not touch them.
    QCOMPARE(TableRows(to.LibraryFile(), kFavouritesTable), kept);
}

void TestBookmarkFile::NamesAreCleanedAsTitlesAre()
{
    FreshProgramDirectory directory;
    QVERIFY2(directory.IsValid(), qPrintable(directory.Error()));
    // Stored before titles were cleaned: shown, exported and matched as "长河落日".
    QVERIFY(AddFavourite(directory.LibraryFile(), u"长河\u202E落日\u0001"_s, Film(1)));
    const QString longName(300, u'长');
    // One link for each outcome of cleaning. The first equals the stored name once that is
    // cleaned, so it counts as already there despite its different address. The second loses its
    // direction marks and zero character and becomes "evil txt.exe". The third is cut from 300 to
    // 256 characters. The last has nothing left and counts as nameless.
    const QList<Bookmark> links { { u"长河落日"_s, Film(10) },
        { u"\u202Eevil\u202C txt\u0000.exe"_s, Film(2) }, { longName, Film(3) },
        { u"\u0001\u0085\u2066"_s, Film(4) } };
    const FavouritesImport done = ImportFavourites(directory.LibraryFile(), links, kSite);
    QCOMPARE(Counts(done), u"ok 1 added 2 already 1 not-film 0 nameless 1"_s);
    // The old row keeps its hidden characters: an import compares against the cleaned name but
    // does not rewrite what is stored.
    QCOMPARE(TableRows(directory.LibraryFile(), kFavouritesTable),
        (QStringList { u"长河\u202E落日\u0001 @ "_s + Film(1), u"evil txt.exe @ "_s + Film(2),
            longName.left(256) + u" @ "_s + Film(3) }));
    const FavouritesForExport exported = ReadFavouritesForExport(directory.LibraryFile());
    QVERIFY(exported.ok);
    QCOMPARE(Rows(exported.bookmarks).constFirst(), u"长河落日 @ "_s + Film(1));
}

void TestBookmarkFile::ImportThatCannotWriteAddsNothing_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<bool>("lockedByAnother");
    QTest::newRow("no site address") << QString() << false;
    QTest::newRow("another program holds the write lock past the busy time-out") << kSite << true;
}

void TestBookmarkFile::ImportThatCannotWriteAddsNothing()
{
    QFETCH(QString, site);
    QFETCH(bool, lockedByAnother);
    FreshProgramDirectory directory;
    QVERIFY2(directory.IsValid(), qPrintable(directory.Error()));
    // Film(50) is not in the fixture, so this row shows that a failed import leaves existing
    // favourites alone as well as adding none.
    QVERIFY(AddFavourite(directory.LibraryFile(), u"已有"_s, Film(50)));
    const RuntimeSettings original = CurrentRuntimeSettings();
    // With the shorter time-out the import gives up on the lock after about a tenth of a second.
    ChangeRuntimeSettings(
        [](RuntimeSettings& settings) { settings.busyTimeout = std::chrono::milliseconds(100); });
    // Declared before the lock so that it is destroyed after it: the transaction must end while
    // its connection still exists, also when a failed check leaves the function early.
    SqliteConnection other;
    std::optional<ScopedTransaction> lock;
    if (lockedByAnother) {
        QVERIFY(other.Open(directory.LibraryFile()));
        lock.emplace(other);
        QVERIFY(lock->IsActive());
    }
    const std::optional<QList<Bookmark>> links = ReadBookmarkFile(Fixture(u"chromium.html"_s));
    QVERIFY(links);
    const FavouritesImport done = ImportFavourites(directory.LibraryFile(), *links, site);
    // The settings are put back before the outcome is checked, because a failed QVERIFY returns at
    // once and later tests would run with the short time-out.
    SetRuntimeSettings(original);
    // Ends the other connection's transaction before TableRows reads the file.
    lock.reset();
    QVERIFY(!done.ok);
    QVERIFY(!done.problem.isEmpty());
    // A failed import must not report rows that did not stay in the library.
    QCOMPARE(done.added, 0);
    QCOMPARE(TableRows(directory.LibraryFile(), kFavouritesTable),
        QStringList { u"已有 @ "_s + Film(50) });
}

// Only a core application is created, so the tests run without a display.
QTEST_GUILESS_MAIN(TestBookmarkFile)
#include "tst_bookmark_file.moc"
