// The real program where the user's folders lead into another user's (user nobody): the web
// engine's profile is written in no such folder, and a program that cannot have one running
// program per user says why, once.
#include "built_content_server.h"
#include "fixture_server.h"
#include "program_copy.h"
#include "remote/gbk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kStartTimeoutMs = 60000;
// Serves as the group id too when a folder is handed over.
constexpr uid_t kNobody = 65534;
// Both notices are searched for as text in the program's standard error, so they must match its
// wording exactly.
const QString kProfileNotice = u"tessik: the web pages keep nothing on disk this run"_s;
const QString kInstanceNotice = u"tessik: one program per user is off"_s;

// Where a folder of the program's home leads.
enum class Folder {
    Own, // a folder of the user's own
    LinkToNobodys, // a symbolic link to a folder of user nobody
    OpenToAll, // the user's own, but anybody may enter it (0755)
};

// QDir::System adds sockets and broken links, which AllEntries leaves out; the wait for the
// program's socket depends on it. A folder that does not exist gives an empty list, the same as an
// empty folder.
QStringList Entries(const QString& directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

// A folder that belongs to user nobody, which anybody may write into: only ownership keeps the
// program out.
bool MakeNobodysFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // The mode is set with chmod because the one mkpath gives is cut down by the umask.
    return QDir().mkpath(path) && ::chown(native.constData(), kNobody, kNobody) == 0
        && ::chmod(native.constData(), 0777) == 0;
}

// Prepares what the program will find at path. The parent folder is made in every case, since a
// link cannot be created without it; nobodys is used only as the target of a link.
bool Lay(Folder folder, const QString& path, const QString& nobodys)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    switch (folder) {
    case Folder::Own:
        // The folder itself is not made here: the program has to create it, or the test does so
        // afterwards with the mode it needs.
        return true;
    case Folder::LinkToNobodys:
        return MakeNobodysFolder(nobodys) && QFile::link(nobodys, path);
    case Folder::OpenToAll:
        return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), 0755) == 0;
    }
    return false;
}
}

Q_DECLARE_METATYPE(Folder)

class TestPrivateFolders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ProfileStaysOutOfAnotherUsersFolder_data();
    void ProfileStaysOutOfAnotherUsersFolder();
    void SaysWhyOneProgramPerUserIsOff_data();
    void SaysWhyOneProgramPerUserIsOff();

private:
    // Starts the copy; its standard error is gathered in m_err.
    bool Start(const ProgramCopy& copy, const QProcessEnvironment& environment);

    // Shared by all rows, so its list of requests grows from one program run to the next.
    std::unique_ptr<FixtureServer> m_contentServer;
    std::unique_ptr<QProcess> m_program;
    QString m_err;
};

void TestPrivateFolders::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("giving a folder to user nobody needs root");
    // The address is built into the program and cannot be redirected, so the fixture has to listen
    // on that very port. If it is off loopback or the port is taken, the tests are skipped instead
    // of failing.
    const QUrl contentServer = BuiltContentServer();
    if (contentServer.host() != u"127.0.0.1"_s)
        QSKIP("the program is built for a content server off loopback, which tests never reach");
    m_contentServer = std::make_unique<FixtureServer>(contentServer.port(80));
    if (m_contentServer->Port() == 0)
        QSKIP(qPrintable(u"port %1 is in use; ctest keeps it free with a resource lock"_s.arg(
            contentServer.port(80))));
    // A page that keeps a cookie and local storage, and then says so.
    const QString page = m_contentServer->Address(u"/site/index.html"_s);
    // The program reads its site address from this text, GBK-encoded, and then opens the page it
    // names.
    m_contentServer->OnBody(u"/vistor/wangzhi.txt"_s, EncodeGbk(page));
    // The fetch is the last statement of the script, so a request for /site/stored shows that the
    // cookie and local storage lines have run before it.
    m_contentServer->OnBody(u"/site/index.html"_s,
        "<html><head><title>site</title></head><body><script>"
        "document.cookie = 'kept=1; max-age=86400; path=/';"
        "localStorage.setItem('kept', '1');"
        "fetch('/site/stored');"
        "</script></body></html>",
        "text/html");
    m_contentServer->OnBody(u"/site/stored"_s, "ok");
}

// True means only that the process has started, not that its window or pages are up; callers wait
// for a later sign. Each call replaces the previous process and clears its output.
bool TestPrivateFolders::Start(const ProgramCopy& copy, const QProcessEnvironment& environment)
{
    m_err.clear();
    m_program = std::make_unique<QProcess>();
    QProcessEnvironment withDisplay = environment;
    // A platform forced on the test run is not passed on, so the program chooses its own.
    withDisplay.remove(u"QT_QPA_PLATFORM"_s);
    m_program->setProcessEnvironment(withDisplay);
    // Connected before the start, so that no early output is missed. The text arrives only while
    // the event loop runs, which the QTRY waits in the tests see to.
    connect(m_program.get(), &QProcess::readyReadStandardError, this,
        [this] { m_err += QString::fromUtf8(m_program->readAllStandardError()); });
    m_program->start(copy.Program(), {});
    return m_program->waitForStarted();
}

void TestPrivateFolders::ProfileStaysOutOfAnotherUsersFolder_data()
{
    QTest::addColumn<Folder>("data");
    QTest::addColumn<Folder>("cache");
    QTest::newRow("own folders") << Folder::Own << Folder::Own;
    QTest::newRow("data folder linked into nobody's") << Folder::LinkToNobodys << Folder::Own;
    QTest::newRow("cache folder linked into nobody's") << Folder::Own << Folder::LinkToNobodys;
}

void TestPrivateFolders::ProfileStaysOutOfAnotherUsersFolder()
{
    QFETCH(Folder, data);
    QFETCH(Folder, cache);
    ProgramCopy copy;
    QVERIFY(copy.IsValid());
    QTemporaryDir others;
    QVERIFY(others.isValid());
    const QString dataFolder = copy.File(u"data/tessik"_s);
    const QString cacheFolder = copy.File(u"cache/tessik"_s);
    QVERIFY(Lay(data, dataFolder, others.filePath(u"data"_s)));
    QVERIFY(Lay(cache, cacheFolder, others.filePath(u"cache"_s)));

    // Requests of earlier rows are still in the list. If it holds 5 entries now, mid(5) looks only
    // at what this run adds; otherwise an old /site/stored would end the wait at once.
    const qsizetype requestsBefore = m_contentServer->Requests().size();
    QVERIFY(Start(copy, copy.Environment()));
    // Runs on a failed check as well. Being declared after copy and others, it is destroyed first,
    // so the program has ended before its folders are removed.
    auto end = qScopeGuard([&] {
        m_program->kill();
        m_program->waitForFinished();
    });
    // Asked of every row: the site has to load and run its script even when the profile is kept
    // off the disk.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_contentServer->Requests().mid(requestsBefore).contains(u"/site/stored"_s),
        kStartTimeoutMs);
    // One folder that leads to nobody is enough to expect the notice, even if the other is the
    // user's own.
    const bool ownFolders = data == Folder::Own && cache == Folder::Own;
    if (ownFolders) {
        // What the page kept lands in the profile's folder.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo(dataFolder + u"/QtWebEngine/tessik"_s).isDir(), kStartTimeoutMs);
        // Checked only after the profile folder exists, when the decision about the profile has
        // already been made.
        QVERIFY2(!m_err.contains(kProfileNotice), qPrintable(m_err));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(m_err.contains(kProfileNotice), kStartTimeoutMs);
        QCOMPARE(m_err.count(kProfileNotice), 1);
        QVERIFY2(m_err.contains(u"belongs to another user"_s), qPrintable(m_err));
        // Only the linked folder was made in others; the other path does not exist and lists as
        // empty, so both checks can stand in every row.
        QCOMPARE(Entries(others.filePath(u"data"_s)), QStringList());
        QCOMPARE(Entries(others.filePath(u"cache"_s)), QStringList());
    }
    // Doing without a stored profile must not end the program.
    QCOMPARE(m_program->state(), QProcess::Running);
}

void TestPrivateFolders::SaysWhyOneProgramPerUserIsOff_data()
{
    QTest::addColumn<Folder>("runtime");
    QTest::addColumn<Folder>("ownRun"); // ~/.cache/tessik-run
    // The reasons are listed in the order the notice has to give them: the runtime folder's first,
    // then that of the folder in the cache.
    QTest::addColumn<QStringList>("reasons"); // none: the check is on
    QTest::newRow("private runtime folder") << Folder::Own << Folder::Own << QStringList();
    QTest::newRow("runtime folder open to all, own folder in the cache")
        << Folder::OpenToAll << Folder::Own << QStringList();
    QTest::newRow("runtime folder open to all, cache folder linked into nobody's")
        << Folder::OpenToAll << Folder::LinkToNobodys
        << QStringList { u"is open to other users (mode 0755)"_s, u"is a symbolic link"_s };
    QTest::newRow("runtime folder linked into nobody's, cache folder open to all")
        << Folder::LinkToNobodys << Folder::OpenToAll
        << QStringList { u"is a symbolic link"_s, u"is open to other users (mode 0755)"_s };
}

// The program can put its socket in the runtime folder or, if that is refused, in
// cache/tessik-run. Rows with one usable folder wait for the socket there; rows where both are
// refused expect a single notice that gives both reasons.
void TestPrivateFolders::SaysWhyOneProgramPerUserIsOff()
{
    QFETCH(Folder, runtime);
    QFETCH(Folder, ownRun);
    QFETCH(QStringList, reasons);
    ProgramCopy copy;
    QVERIFY(copy.IsValid());
    QTemporaryDir others;
    QVERIFY(others.isValid());
    QProcessEnvironment environment = copy.Environment();
    const QString runtimeFolder = copy.File(u"run"_s);
    const QString runFolder = copy.File(u"cache/tessik-run"_s);
    QVERIFY(Lay(runtime, runtimeFolder, others.filePath(u"runtime"_s)));
    // Lay leaves an own folder unmade, but a session hands its runtime folder over ready. It is
    // made here with mode 0700, as a private folder must not be open to others.
    if (runtime == Folder::Own)
        QVERIFY(QDir().mkpath(runtimeFolder)
            && QFile::setPermissions(
                runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // With Folder::Own the run folder stays missing, so the fallback row also shows that the
    // program makes it.
    QVERIFY(Lay(ownRun, runFolder, others.filePath(u"run"_s)));
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtimeFolder);

    QVERIFY(Start(copy, environment));
    auto end = qScopeGuard([&] {
        m_program->kill();
        m_program->waitForFinished();
    });
    // A silent program proves nothing by itself, so these rows need a positive sign before the
    // notice's absence counts.
    if (reasons.isEmpty()) {
        // Its socket is there once it listens, past the point where it would have said it.
        const QString socketFolder = runtime == Folder::Own ? runtimeFolder : runFolder;
        QTRY_VERIFY_WITH_TIMEOUT(Entries(socketFolder).size() == 1, kStartTimeoutMs);
        QVERIFY2(!m_err.contains(kInstanceNotice), qPrintable(m_err));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_err.contains(kInstanceNotice), kStartTimeoutMs);
    QCOMPARE(m_err.count(kInstanceNotice), 1);
    // Cuts the output down to the rest of the notice's own line, so that a reason printed on some
    // other line does not count.
    const QString line = m_err.mid(m_err.indexOf(kInstanceNotice)).section(u'\n', 0, 0);
    qsizetype at = 0;
    for (const QString& reason : reasons) {
        // Each search starts where the last reason was found, which enforces the order: with the
        // first at 60, a second that stands only at 20 gives -1 and fails.
        at = line.indexOf(reason, at);
        QVERIFY2(at >= 0, qPrintable(line));
    }
    // Nobody's folder is open to all for writing, so an empty listing shows that the program held
    // back by its own check and was not stopped by permissions.
    QCOMPARE(Entries(others.filePath(u"runtime"_s)), QStringList());
    QCOMPARE(Entries(others.filePath(u"run"_s)), QStringList());
}

// The event loop and QProcess need an application object, but not a graphical one: the windows
// belong to the started program.
QTEST_GUILESS_MAIN(TestPrivateFolders)
#include "tst_private_folders.moc"
