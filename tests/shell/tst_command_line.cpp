// The real program's command line: help and versions without a display, refused options with
// exit code 2, and the favourites exported to a bookmark file and imported from one (also from
// Chromium's and Firefox's exports, and while the program runs on the same library).
#include "built_content_server.h"
#include "fixture_server.h"
#include "library/library_schema.h"
#include "library_fixture.h"
#include "program_copy.h"
#include "remote/gbk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int kCommandTimeoutMs = 60000;
constexpr int kRecordTimeoutMs = 60000;
const QString kSite = u"http://127.0.0.1:8765/site/"_s;

QString Film(int number) { return kSite + u"detail1/%1.html"_s.arg(number); }

// A fixture that cannot be opened comes back as empty bytes, just like an empty one. In the rows
// of ImportThatCannotTellFilmPagesFails, empty bytes mean that no bookmark file is written at all.
QByteArray Fixture(const QString& name)
{
    QFile file(QStringLiteral(TESSIK_BOOKMARK_FIXTURES) + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces a file that is already there. A write that takes fewer bytes than it was given counts
// as a failure.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes through a connection of its own, in the test's process and not the program's. The
// recordset points at the connection, so it is declared after it and is destroyed first.
bool AddFavourite(const QString& library, const QString& name, const QString& url)
{
    DatabaseConnection connection;
    Recordset recordset;
    if (!connection.Open(library))
        return false;
    recordset.Attach(&connection);
    return AddLibraryRow(recordset, LibraryStatement::FavouritesNameQuery, name, url);
}

// The exit code stays -1 when the program did not start, ran out of time or crashed. No test
// expects -1, so such a run fails its first check.
struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program to its end and collects what it printed. An empty environment stands for the
// copy's own; a caller that wants other variables passes a complete environment, not just the
// changes.
Ran Run(const ProgramCopy& copy, const QStringList& arguments,
    QProcessEnvironment environment = QProcessEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(
        environment.isEmpty() ? copy.Environment() : std::move(environment));
    process.start(copy.Program(), arguments);
    Ran ran;
    // On a timeout the process is still running here; the destructor of QProcess kills it on
    // return. What it had printed by then is dropped.
    if (!process.waitForFinished(kCommandTimeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return ran;
    ran.exitCode = process.exitCode();
    ran.out = QString::fromUtf8(process.readAllStandardOutput());
    ran.err = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

// The text for a failed check. Both outputs go in with one arg() call, so a percent sign in the
// first, as in an escaped URL, is not taken for a place marker of the second.
QString Said(const Ran& ran)
{
    return u"exit %1\nout: %2\nerr: %3"_s.arg(ran.exitCode).arg(ran.out, ran.err);
}
}

// Qt Test runs the slots in the order they are declared. They share one content server, so an
// answer set by one test is still there for the next, and each import test sets its own site
// address text first.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void AnswersWithoutADisplay_data();
    void AnswersWithoutADisplay();
    void ExportedFavouritesImportBack();
    void ImportsBrowserExports_data();
    void ImportsBrowserExports();
    void ImportThatCannotTellFilmPagesFails_data();
    void ImportThatCannotTellFilmPagesFails();
    void ImportWhileTheProgramRuns();

private:
    std::unique_ptr<FixtureServer> m_contentServer;
};

// The program's content server is fixed when it is built, so the fixture has to listen on that
// very port. A skip in here skips every test of the class.
void TestCommandLine::initTestCase()
{
    const QUrl contentServer = BuiltContentServer();
    if (contentServer.host() != u"127.0.0.1"_s)
        QSKIP("the program is built for a content server off loopback, which tests never reach");
    m_contentServer = std::make_unique<FixtureServer>(contentServer.port(80));
    // Port 0 means that the fixture could not take the port.
    if (m_contentServer->Port() == 0)
        QSKIP(qPrintable(u"port %1 is in use; ctest keeps it free with a resource lock"_s.arg(
            contentServer.port(80))));
}

// The out and err columns hold a piece of the expected text. An empty one demands that nothing at
// all is printed on that stream.
void TestCommandLine::AnswersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList { u"--help"_s } << 0 << u"--import-favourites <file>"_s
                            << QString();
    QTest::newRow("-h") << QStringList { u"-h"_s } << 0 << u"--export-favourites <file>"_s
                        << QString();
    // The program's own version first, as the build gave it to main().
    QTest::newRow("--version") << QStringList { u"--version"_s } << 0
                               << u"Tessik %1\nQt WebEngine %2 (Chromium %3, with security fixes "
                                  "up to Chromium %4)"_s.arg(
                                      QString::fromUtf8(TESSIK_BUILT_VERSION),
                                      QString::fromLatin1(qWebEngineVersion()),
                                      QString::fromLatin1(qWebEngineChromiumVersion()),
                                      QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion()))
                               << QString();
    // The import names a file x, yet the exit code is 0 and the usage is printed: help is answered
    // before the import is tried.
    QTest::newRow("help wins") << QStringList { u"--import-favourites"_s, u"x"_s, u"--help"_s } << 0
                               << u"Usage:"_s << QString();
    QTest::newRow("unknown option") << QStringList { u"--frobnicate"_s } << 2 << QString()
                                    << u"tessik: Unknown option 'frobnicate'."_s;
    // A known option in front does not save the command line: the version must not be printed
    // either, as the empty out column demands.
    QTest::newRow("unknown among known")
        << QStringList { u"--version"_s, u"-q"_s } << 2 << QString() << u"Unknown option 'q'"_s;
    QTest::newRow("missing file") << QStringList { u"--export-favourites"_s } << 2 << QString()
                                  << u"Missing value after '--export-favourites'."_s;
    QTest::newRow("export and import")
        << QStringList { u"--export-favourites=a"_s, u"--import-favourites=b"_s } << 2 << QString()
        << u"cannot go together"_s;
    // The first word after the option is its value, so only b is left over.
    QTest::newRow("a second file") << QStringList { u"--import-favourites"_s, u"a"_s, u"b"_s } << 2
                                   << QString() << u"Unexpected argument 'b'"_s;
}

void TestCommandLine::AnswersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    ProgramCopy copy;
    QVERIFY(copy.IsValid());
    // A program that made its window (or started the engine, which needs the window system)
    // would end at once on the missing display, with another exit code and no answer.
    QProcessEnvironment environment = copy.Environment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    // Asks for the X11 platform by name, so that one which needs no display cannot take its place
    // and hide a window being made.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    const Ran ran = Run(copy, arguments, environment);
    QVERIFY2(ran.exitCode == exitCode, qPrintable(Said(ran)));
    QVERIFY2(out.isEmpty() ? ran.out.isEmpty() : ran.out.contains(out), qPrintable(Said(ran)));
    QVERIFY2(err.isEmpty() ? ran.err.isEmpty() : ran.err.contains(err), qPrintable(Said(ran)));
    // The server is shared by all the slots; this one is declared before the imports, which do
    // make requests.
    QVERIFY2(m_contentServer->Requests().isEmpty(), "nothing is downloaded");
}

void TestCommandLine::ExportedFavouritesImportBack()
{
    ProgramCopy from;
    ProgramCopy to;
    QVERIFY(from.IsValid() && to.IsValid());
    // Rows in the form that TableRows gives, name and URL joined by " @ ". The names try the
    // escaping both ways: a literal &amp; would come back as a bare & if the export left it as it
    // is, and the leading space and the line break must survive too.
    const QStringList kept { u"长河落日 @ "_s + Film(1),
        u"Tom &amp; <Jerry> \"1940\" @ "_s + Film(2),
        u" 两行\n的名字 @ "_s + Film(3) + u"?a=1&b=2"_s };
    // Field 0 is the name and everything from field 1 on is the URL; the leading space of the
    // third name stays.
    for (const QString& row : kept)
        QVERIFY(
            AddFavourite(from.Library(), row.section(u" @ "_s, 0, 0), row.section(u" @ "_s, 1)));
    const QString file = from.File(u"收藏 导出.html"_s);
    const Ran exported = Run(from, { u"--export-favourites"_s, file });
    QVERIFY2(exported.exitCode == 0, qPrintable(Said(exported)));
    QCOMPARE(exported.out, u"Wrote 3 favourites to "_s + file + u".\n"_s);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));

    // The import tells film pages by this address. The line break at its end must not count as
    // part of it, or none of the three would match.
    m_contentServer->OnBody(u"/vistor/wangzhi.txt"_s, EncodeGbk(kSite + u"\r\n"_s));
    const Ran imported = Run(to, { u"--import-favourites"_s, file });
    QVERIFY2(imported.exitCode == 0, qPrintable(Said(imported)));
    QCOMPARE(imported.out, u"Added 3 favourites from "_s + file + u"; skipped 0.\n"_s);
    QCOMPARE(TableRows(to.Library(), kFavouritesTable), kept);
}

// The %1 in the said column is the bookmark file's path, known only once the test has its program
// copy. The reasons add up to the skipped count: 1 + 4 + 1 = 6 for Chromium. That library starts
// without favourites, so the one "already" there repeats a bookmark of the same file.
void TestCommandLine::ImportsBrowserExports_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("Chromium")
        << u"chromium.html"_s
        << u"Added 3 favourites from %1; skipped 6 (1 already favourites, 4 not film pages of the "
           "site "_s
            + kSite + u", 1 without a name).\n"_s
        << QStringList { u"长河落日 - 电影 @ "_s + Film(1),
               u"Tom & Jerry <1940> \"cat\" 'mouse' @ "_s + Film(2),
               u"Amélie — 天使爱美丽 🎬 @ "_s + Film(3) + u"?from=%E6%90%9C&page=2"_s };
    QTest::newRow("Firefox") << u"firefox.html"_s
                             << u"Added 3 favourites from %1; skipped 4 (4 not film pages of the "
                                "site "_s
            + kSite + u").\n"_s
                             << QStringList { u"春江花月夜🌙 @ "_s + Film(5),
                                    u"Ça\u00A0va — «六» @ "_s + Film(6),
                                    u"长河落日 @ "_s + Film(7) };
}

void TestCommandLine::ImportsBrowserExports()
{
    QFETCH(QString, fixture);
    QFETCH(QString, said);
    QFETCH(QStringList, after);
    ProgramCopy copy;
    QVERIFY(copy.IsValid());
    const QString file = copy.File(fixture);
    QVERIFY(WriteFile(file, Fixture(fixture)));
    m_contentServer->OnBody(u"/vistor/wangzhi.txt"_s, EncodeGbk(kSite));
    const Ran ran = Run(copy, { u"--import-favourites"_s, file });
    QVERIFY2(ran.exitCode == 0, qPrintable(Said(ran)));
    QCOMPARE(ran.out, said.arg(file));
    QCOMPARE(TableRows(copy.Library(), kFavouritesTable), after);
}

// Each row spoils one input and keeps the other good, so the message can only come from the spoilt
// one. Empty bookmarks mean that the file is never written.
void TestCommandLine::ImportThatCannotTellFilmPagesFails_data()
{
    QTest::addColumn<QByteArray>("siteAddressText"); // empty: the file is not there
    QTest::addColumn<QByteArray>("bookmarks");
    QTest::addColumn<QString>("err");
    QTest::newRow("no site address file") << QByteArray() << Fixture(u"chromium.html"_s)
                                          << u"the site address could not be fetched"_s;
    QTest::newRow("site address not a web address")
        << QByteArray("ftp://127.0.0.1/site/") << Fixture(u"chromium.html"_s)
        << u"the site address could not be fetched"_s;
    QTest::newRow("a web page, not bookmarks")
        << kSite.toUtf8() << QByteArray("<html><a href=\"x\">x</a></html>")
        << u"is not a bookmark file"_s;
    QTest::newRow("no such file") << kSite.toUtf8() << QByteArray() << u"cannot read"_s;
}

void TestCommandLine::ImportThatCannotTellFilmPagesFails()
{
    QFETCH(QByteArray, siteAddressText);
    QFETCH(QByteArray, bookmarks);
    QFETCH(QString, err);
    ProgramCopy copy;
    QVERIFY(copy.IsValid());
    // One favourite from before, to show at the end that a failed import leaves the library as it
    // was.
    QVERIFY(AddFavourite(copy.Library(), u"已有"_s, Film(50)));
    const QString file = copy.File(u"bookmarks.html"_s);
    if (!bookmarks.isEmpty())
        QVERIFY(WriteFile(file, bookmarks));
    if (siteAddressText.isEmpty())
        m_contentServer->OnBody(u"/vistor/wangzhi.txt"_s, "gone", "text/plain", 404);
    else
        m_contentServer->OnBody(u"/vistor/wangzhi.txt"_s, siteAddressText);
    const Ran ran = Run(copy, { u"--import-favourites"_s, file });
    // Exit code 1 is for a command that was understood but failed; a refused command line gives 2.
    QVERIFY2(ran.exitCode == 1, qPrintable(Said(ran)));
    QVERIFY2(ran.err.contains(err) && ran.out.isEmpty(), qPrintable(Said(ran)));
    QCOMPARE(TableRows(copy.Library(), kFavouritesTable), QStringList { u"已有 @ "_s + Film(50) });
}

// Two processes use one library: the running program writes its history, then the import adds
// favourites. Afterwards both tables must hold their rows, the database must be intact and the
// first program must still run.
void TestCommandLine::ImportWhileTheProgramRuns()
{
    ProgramCopy copy;
    QVERIFY(copy.IsValid());
    // The site address is a film page: the running program records it as soon as it starts.
    const QString start = m_contentServer->Address(u"/site/detail1/40.html"_s);
    m_contentServer->OnBody(u"/vistor/wangzhi.txt"_s, EncodeGbk(start));
    m_contentServer->OnBody(u"/site/detail1/40.html"_s,
        EncodeGbk(u"<html><head><title>开场</title></head><body>片</body></html>"_s),
        "text/html; charset=gbk");
    QProcess program;
    QProcessEnvironment environment = copy.Environment();
    // Drops any platform set for the copy, so Qt picks the one for the session that the test runs
    // in.
    environment.remove(u"QT_QPA_PLATFORM"_s);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(copy.Program(), {});
    QVERIFY(program.waitForStarted());
    // Declared after the process, so it runs before the process object is destroyed, also when a
    // check below returns early.
    auto end = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });
    const QStringList recorded { u"开场 @ "_s + start };
    // Once this row is there, the program is known to be up and to have written to the library;
    // only then do the other writers start.
    QTRY_COMPARE_WITH_TIMEOUT(TableRows(copy.Library(), kHistoryTable), recorded, kRecordTimeoutMs);
    QVERIFY(AddFavourite(copy.Library(), u"已有"_s, Film(50)));

    const QString file = copy.File(u"firefox.html"_s);
    QVERIFY(WriteFile(file, Fixture(u"firefox.html"_s)));
    // The film pages of the bookmarks are the site's: the site address the running program has.
    m_contentServer->OnBody(u"/vistor/wangzhi.txt"_s, EncodeGbk(kSite));
    // The import is a process of its own and fetches the site address anew, so it gets the text
    // just set and not the film page that the first program started from.
    const Ran ran = Run(copy, { u"--import-favourites"_s, file });
    QVERIFY2(ran.exitCode == 0, qPrintable(Said(ran)));
    QVERIFY2(ran.out.startsWith(u"Added 3 favourites"_s), qPrintable(Said(ran)));
    QCOMPARE(program.state(), QProcess::Running);
    // New favourites come after the one that was there, in the order of the bookmark file.
    QCOMPARE(TableRows(copy.Library(), kFavouritesTable),
        (QStringList { u"已有 @ "_s + Film(50), u"春江花月夜🌙 @ "_s + Film(5),
            u"Ça\u00A0va — «六» @ "_s + Film(6), u"长河落日 @ "_s + Film(7) }));
    QCOMPARE(TableRows(copy.Library(), kHistoryTable), recorded);
    QCOMPARE(IntegrityCheck(copy.Library()), u"ok"_s);
}

// The test itself needs no window system, as the program runs in child processes with environments
// of their own.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
