// The real program laid out as a package lays it, with the read-only template beside it: its first
// start makes the user's own copy under the data folder, a film page is recorded there, and the
// shipped files stay as they came. A folder install whose live sddc.cee is another user's (root
// used it) gives this user an empty library of their own, made from the template alone.
#include "built_content_server.h"
#include "fixture_server.h"
#include "library_fixture.h"
#include "remote/gbk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kRecordTimeoutMs = 60000;
constexpr std::string_view kHistory = kHistoryTable;
// Someone else: the owner of the live library of the folder install (needs root to hand it over).
constexpr uid_t kOtherUser = 65534;
const QString kFilmPath = u"/site/detail1/7.html"_s;
const QString kFilmTitle = u"长河落日"_s;

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool CopyInto(const QString& from, const QString& to, QFile::Permissions permissions)
{
    return QFile::copy(from, to) && QFile::setPermissions(to, permissions);
}
}

class TestInstalledLibrary : public QObject {
    Q_OBJECT
private slots:
    void FilmPageLandsInTheUsersCopy_data();
    void FilmPageLandsInTheUsersCopy();
};

void TestInstalledLibrary::FilmPageLandsInTheUsersCopy_data()
{
    QTest::addColumn<bool>("othersLibraryBeside");
    // Started through a link in another folder, as a package's /usr/bin entry is: the template is
    // found beside the program file the link leads to, not beside the link.
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("package: the template only") << false << false;
    QTest::newRow("package started through a link elsewhere") << false << true;
    QTest::newRow("folder install used by another user") << true << false;
}

void TestInstalledLibrary::FilmPageLandsInTheUsersCopy()
{
    QFETCH(bool, othersLibraryBeside);
    QFETCH(bool, throughLink);
    if (othersLibraryBeside && geteuid() != 0)
        QSKIP("only root can hand a file to another user");
    const QUrl contentServer = BuiltContentServer();
    if (contentServer.host() != u"127.0.0.1"_s)
        QSKIP("the program is built for a content server off loopback, which tests never reach");
    FixtureServer server(contentServer.port(80));
    if (server.Port() == 0)
        QSKIP(qPrintable(u"port %1 is in use; ctest keeps it free with a resource lock"_s.arg(
            contentServer.port(80))));
    // The site address is a film page itself, so the start-up's first page is recorded.
    const QString film = server.Address(kFilmPath);
    server.OnBody(u"/vistor/wangzhi.txt"_s, EncodeGbk(film));
    server.OnBody(kFilmPath,
        EncodeGbk(
            u"<html><head><title>"_s + kFilmTitle + u"</title></head><body>片</body></html>"_s),
        "text/html; charset=gbk");

    // The program folder: what a package installs, the library file read-only as it ships.
    QTemporaryDir installed;
    QTemporaryDir home;
    QVERIFY(installed.isValid() && home.isValid());
    const QString built = qEnvironmentVariable("TESSIK_TEST_PROGRAM_DIR");
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
        | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(CopyInto(QStringLiteral(TESSIK_PROGRAM), installed.filePath(u"tessik"_s), executable));
    QVERIFY(QDir().mkpath(installed.filePath(u"tv"_s)));
    for (const QString& page : { u"tv/tv.htm"_s, u"tv/kongxian.html"_s })
        QVERIFY(CopyInto(built + u'/' + page, installed.filePath(page), readOnly));
    const QString shipped = installed.filePath(u"sddc-template.cee"_s);
    QVERIFY(CopyInto(QStringLiteral(TESSIK_PRISTINE_LIBRARY_FILE), shipped, readOnly));
    const QByteArray shippedBefore = FileBytes(shipped);
    const QString live = installed.filePath(u"sddc.cee"_s);
    if (othersLibraryBeside) {
        // The owner's own library, in use: rows in both lists, writable for all.
        QVERIFY(CopyInto(QStringLiteral(TESSIK_PRISTINE_LIBRARY_FILE), live,
            QFile::ReadOwner | QFile::WriteOwner));
        DatabaseConnection connection;
        Recordset recordset;
        QVERIFY(connection.Open(live));
        recordset.Attach(&connection);
        for (int i = 0; i < 37; ++i)
            QVERIFY(AddLibraryRow(recordset, LibraryStatement::HistoryNameQuery,
                u"别人看过的 %1"_s.arg(i), u"http://127.0.0.1/detail1/%1.html"_s.arg(i)));
        QVERIFY(AddLibraryRow(recordset, LibraryStatement::FavouritesNameQuery, u"别人的收藏"_s,
            u"http://127.0.0.1/detail1/0.html"_s));
        connection.Close();
        QVERIFY(::chown(QFile::encodeName(live).constData(), kOtherUser, kOtherUser) == 0);
        QVERIFY(QFile::setPermissions(live,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                | QFile::ReadOther | QFile::WriteOther));
    }
    const QByteArray liveBefore = FileBytes(live);
    const QStringList installedBefore = QDir(installed.path()).entryList(QDir::AllEntries);

    QTemporaryDir links;
    QVERIFY(links.isValid());
    const QString started
        = throughLink ? links.filePath(u"tessik"_s) : installed.filePath(u"tessik"_s);
    if (throughLink)
        QVERIFY(QFile::link(installed.filePath(u"tessik"_s), started));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    environment.remove(u"QT_QPA_PLATFORM"_s);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(started, {});
    QVERIFY(program.waitForStarted());
    auto end = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });

    const QString usersCopy = home.filePath(u"data/tessik/sddc.cee"_s);
    const QStringList recorded { kFilmTitle + u" @ "_s + film };
    QTRY_COMPARE_WITH_TIMEOUT(
        QFileInfo::exists(usersCopy) ? TableRows(usersCopy, kHistory) : QStringList(), recorded,
        kRecordTimeoutMs);
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(TableRows(usersCopy, kFavouritesTable), QStringList());
    QCOMPARE(FileBytes(shipped), shippedBefore);
    QCOMPARE(FileBytes(live), liveBefore);
    QCOMPARE(QDir(installed.path()).entryList(QDir::AllEntries), installedBefore);
}

QTEST_MAIN(TestInstalledLibrary)
#include "tst_installed_library.moc"
