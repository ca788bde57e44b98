// The watch library under pages and files that misbehave: huge film pages and titles are recorded
// exactly, and a library file that is missing, read-only, locked, corrupt or a directory gives the
// program's messages and loses or half-writes nothing. Each case is a whole program run in a child
// process; this side prepares the program directory and reads the file once the child is gone.

#include "fault_case.h"
#include "library/library_schema.h"
#include "library_check.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kChildBoundMs = 240000;
const QString kFilmPath = u"/site/detail1/film.html"_s;

const QStringList kHistoryBefore { LibraryRow(u"旧片"_s, u"http://127.0.0.1:1/old"_s),
    LibraryRow(u"片"_s, u"http://127.0.0.1:1/pian"_s) };
const QStringList kFavouritesBefore { LibraryRow(u"旧收藏"_s, u"http://127.0.0.1:1/fav"_s) };

// The program directory as the build lays it, with a few rows already in the library.
bool MakeProgramDirectory(const QString& directory)
{
    const QString built = qEnvironmentVariable("TESSIK_TEST_PROGRAM_DIR");
    if (built.isEmpty() || !QDir().mkpath(directory + u"/tv"_s))
        return false;
    // The library from the read-only template: the build's own sddc.cee is the library of
    // whoever ran the program in the build tree.
    const QString file = directory + u"/sddc.cee"_s;
    if (!QFile::copy(built + u"/sddc-template.cee"_s, file)
        || !QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    for (const QString& file : { u"tv/tv.htm"_s, u"tv/kongxian.html"_s }) {
        if (!QFile::copy(built + u'/' + file, directory + u'/' + file))
            return false;
    }
    LibraryCheck library(file, true);
    for (const QString& row : kHistoryBefore) {
        if (!library.Add(kHistoryTable, row.section(u" @ "_s, 0, 0), row.section(u" @ "_s, 1)))
            return false;
    }
    for (const QString& row : kFavouritesBefore) {
        if (!library.Add(kFavouritesTable, row.section(u" @ "_s, 0, 0), row.section(u" @ "_s, 1)))
            return false;
    }
    return true;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs one case of the child; the output holds everything it printed.
struct ChildRun {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray output;
};

ChildRun RunChild(const QString& function, const QString& kind, const QString& directory)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFaultVariable), kind);
    environment.insert(QString::fromLatin1(kProgramDirectoryVariable), directory);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer sinceStart;
    sinceStart.start();
    child.start(QStringLiteral(PROGRAM_UNDER_FAULT), { function });
    ChildRun run;
    if (!child.waitForStarted())
        return run;
    run.finished = child.waitForFinished(kChildBoundMs);
    if (!run.finished) {
        child.kill();
        child.waitForFinished();
    }
    run.output = child.readAll();
    run.status = child.exitStatus();
    run.exitCode = child.exitCode();
    for (const QString& line : ReportLines(run.output))
        qInfo().noquote() << line;
    qInfo().noquote() << u"the whole run took %1 ms"_s.arg(sinceStart.elapsed());
    DumpFailedChild(run.output, run.finished, run.status, run.exitCode);
    return run;
}

// The child ran to the close label, which ended it with exit code 0 (its output is on stderr
// when not).
#define VERIFY_CLOSED_NORMALLY(run)                                                                \
    do {                                                                                           \
        QVERIFY2((run).finished, "the child hung");                                                \
        QCOMPARE((run).status, QProcess::NormalExit);                                              \
        QCOMPARE((run).exitCode, 0);                                                               \
        QVERIFY2((run).output.contains(kClosingLine), "the child did not reach the close label");  \
    } while (false)
}

class TestLibraryFaults : public QObject {
    Q_OBJECT
private slots:
    void FilmPageRecordedExactly_data();
    void FilmPageRecordedExactly();
    void UnusableLibraryFile_data();
    void UnusableLibraryFile();
    void LibraryFileCheckedAtStart_data();
    void LibraryFileCheckedAtStart();
    void CloseWhileRecorderWaitsOnLockedFile();
};

void TestLibraryFaults::FilmPageRecordedExactly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("20 MB page") << u"20 MB page"_s;
    QTest::newRow("1 MB title") << u"1 MB title"_s;
    QTest::newRow("title of quotes and SQL") << u"quotes and SQL"_s;
}

void TestLibraryFaults::FilmPageRecordedExactly()
{
    QFETCH(QString, kind);
    QTemporaryDir directory;
    QVERIFY(MakeProgramDirectory(directory.path()));
    const ChildRun run = RunChild(u"FilmPageRecorded"_s, kind, directory.path());
    VERIFY_CLOSED_NORMALLY(run);

    // One new row in each table, after the old ones, which are all still there.
    const QString title = FilmPageFor(kind).name;
    LibraryCheck library(directory.filePath(u"sddc.cee"_s));
    QCOMPARE(library.Integrity(), u"ok"_s);
    for (const auto& [table, before] :
        { std::pair { kHistoryTable, kHistoryBefore }, { kFavouritesTable, kFavouritesBefore } }) {
        const QStringList rows = library.Rows(table);
        QCOMPARE(rows.size(), before.size() + 1);
        QCOMPARE(rows.mid(0, before.size()), before);
        // No title here holds " @ ".
        QCOMPARE(rows.last().section(u" @ "_s, 0, 0), title);
        const QString url = rows.last().section(u" @ "_s, 1);
        QVERIFY2(
            url.startsWith(u"http://127.0.0.1:"_s) && url.endsWith(kFilmPath), qPrintable(url));
    }
}

void TestLibraryFaults::UnusableLibraryFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << u"missing"_s;
    QTest::newRow("read-only") << u"read-only"_s;
    // An exclusive lock held by another process for the whole run, far past the busy time-out.
    QTest::newRow("locked by another process") << u"locked"_s;
    // A sound header and schema, and junk over every page of the tables.
    QTest::newRow("corrupt") << u"corrupt"_s;
    QTest::newRow("replaced by a directory") << u"directory"_s;
}

void TestLibraryFaults::UnusableLibraryFile()
{
    QFETCH(QString, kind);
    QTemporaryDir directory;
    QVERIFY(MakeProgramDirectory(directory.path()));
    const QString file = directory.filePath(u"sddc.cee"_s);

    std::unique_ptr<LibraryCheck> locker;
    bool immutable = false;
    auto undo = qScopeGuard([&] {
        if (immutable)
            QProcess::execute(u"chattr"_s, { u"-i"_s, file });
    });
    if (kind == u"missing"_s) {
        QVERIFY(QFile::remove(file));
    } else if (kind == u"directory"_s) {
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file));
    } else if (kind == u"read-only"_s) {
        // Root writes whatever the permission bits say; only the immutable flag stops it.
        if (geteuid() == 0) {
            immutable = QProcess::execute(u"chattr"_s, { u"+i"_s, file }) == 0;
            if (!immutable)
                QSKIP("root cannot make a read-only file here: chattr +i is refused on this file "
                      "system");
        } else {
            QVERIFY(QFile::setPermissions(
                file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
    } else if (kind == u"corrupt"_s) {
        QByteArray bytes = FileBytes(file);
        QVERIFY(bytes.size() > 100);
        const int pageSize = (quint8(bytes[16]) << 8 | quint8(bytes[17])) == 1
            ? 65536
            : (quint8(bytes[16]) << 8 | quint8(bytes[17]));
        QVERIFY(bytes.size() > pageSize);
        bytes.replace(pageSize, bytes.size() - pageSize, JunkBytes(int(bytes.size() - pageSize)));
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(damaged.write(bytes), bytes.size());
    }
    const QByteArray bytesBefore = FileBytes(file);
    const QStringList entriesBefore
        = QDir(directory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (kind == u"locked"_s) {
        // Only now: closing any other descriptor of the file in this process would drop the
        // lock, which is a POSIX record lock.
        locker = std::make_unique<LibraryCheck>(file, true);
        QVERIFY(locker->Execute("BEGIN EXCLUSIVE"));
    }

    const ChildRun run = RunChild(u"LibraryFileFault"_s, kind, directory.path());
    if (locker)
        QVERIFY2(locker->Execute("ROLLBACK"), "the lock was lost meanwhile");
    locker.reset();
    if (immutable)
        immutable = QProcess::execute(u"chattr"_s, { u"-i"_s, file }) != 0;
    VERIFY_CLOSED_NORMALLY(run);

    // Nothing made, nothing written, not a byte.
    QCOMPARE(
        QDir(directory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        entriesBefore);
    if (kind == u"missing"_s)
        QVERIFY(!QFileInfo::exists(file));
    if (kind == u"directory"_s)
        QVERIFY(QFileInfo(file).isDir()
            && QDir(file).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    if (QFileInfo(file).isFile())
        QCOMPARE(FileBytes(file), bytesBefore);
    if (kind == u"read-only"_s || kind == u"locked"_s) {
        LibraryCheck library(file);
        QCOMPARE(library.Integrity(), u"ok"_s);
        QCOMPARE(library.Rows(kHistoryTable), kHistoryBefore);
        QCOMPARE(library.Rows(kFavouritesTable), kFavouritesBefore);
    }
}

void TestLibraryFaults::LibraryFileCheckedAtStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("usable");
    QTest::newRow("zero-length") << u"zero-length"_s << true;
    // What earlier builds left of an empty file once a film had played: the resume table alone.
    QTest::newRow("table-less") << u"table-less"_s << true;
    QTest::newRow("garbage-filled") << u"garbage-filled"_s << false;
    // A later program's file: only read.
    QTest::newRow("later version") << u"later version"_s << false;
}

void TestLibraryFaults::LibraryFileCheckedAtStart()
{
    QFETCH(QString, kind);
    QFETCH(bool, usable);
    QTemporaryDir directory;
    QVERIFY(MakeProgramDirectory(directory.path()));
    const QString file = directory.filePath(u"sddc.cee"_s);
    if (kind == u"later version"_s) {
        LibraryCheck library(file, true);
        QVERIFY(library.Execute(
            ("PRAGMA user_version = " + std::to_string(kLibrarySchemaVersion + 1)).c_str()));
    } else {
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (kind == u"garbage-filled"_s)
            QCOMPARE(damaged.write(JunkBytes(8192)), 8192);
    }
    if (kind == u"table-less"_s) {
        LibraryCheck library(file, true);
        QVERIFY(library.Execute(LibraryUpgradeSteps().front().statements.back().c_str()));
    }
    const QByteArray bytesBefore = FileBytes(file);
    const QStringList entriesBefore
        = QDir(directory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    const ChildRun run = RunChild(u"LibraryCheckedAtStart"_s, kind, directory.path());
    VERIFY_CLOSED_NORMALLY(run);
    QCOMPARE(
        QDir(directory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        entriesBefore);
    if (!usable) {
        // Left for the user as it was, and said once why.
        QCOMPARE(FileBytes(file), bytesBefore);
        if (kind == u"later version"_s) {
            QCOMPARE(run.output.count("is of a later version"), 1);
        } else {
            QCOMPARE(run.output.count("working without a library"), 1);
            QVERIFY(run.output.contains("is damaged"));
        }
        return;
    }
    LibraryCheck library(file);
    QCOMPARE(library.Integrity(), u"ok"_s);
    for (std::string_view table : { kHistoryTable, kFavouritesTable }) {
        const QStringList rows = library.Rows(table);
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows.first().startsWith(u"片一 @ http://127.0.0.1:"_s)
                && rows.first().endsWith(kFilmPath),
            qPrintable(rows.first()));
    }
}

// The close label ends the program while a recorder holds the library lock, waiting on a file
// that another process keeps locked past the time this test waits for the program.
void TestLibraryFaults::CloseWhileRecorderWaitsOnLockedFile()
{
    QTemporaryDir directory;
    QVERIFY(MakeProgramDirectory(directory.path()));
    const QString file = directory.filePath(u"sddc.cee"_s);
    auto locker = std::make_unique<LibraryCheck>(file, true);
    QVERIFY(locker->Execute("BEGIN EXCLUSIVE"));

    const ChildRun run = RunChild(u"CloseWhileLibraryBusy"_s, u"locked"_s, directory.path());
    QVERIFY2(locker->Execute("ROLLBACK"), "the lock was lost meanwhile");
    locker.reset();
    VERIFY_CLOSED_NORMALLY(run);

    LibraryCheck library(file);
    QCOMPARE(library.Integrity(), u"ok"_s);
    QCOMPARE(library.Rows(kHistoryTable), kHistoryBefore);
    QCOMPARE(library.Rows(kFavouritesTable), kFavouritesBefore);
}

QTEST_GUILESS_MAIN(TestLibraryFaults)
#include "tst_library_faults.moc"
