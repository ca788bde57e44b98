// One running program: a later start of the real program brings the running one to the front
// and ends with code 0; its socket lies in the user's own runtime directory and goes with the
// program; a socket left by a program that died, or squatted by another user, does not stop the
// next start.

#include "shell/single_instance.h"
#include "ui/ui_thread.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kStartTimeout = 60000;
// The close label's middle, in the main window (the label lies at 978, -4, 16 × 24).
constexpr int kCloseX = 986;
constexpr int kCloseY = 8;
constexpr uid_t kNobody = 65534;

// Output of a tool, empty when it fails.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The top-level windows of the display, as the server stacks them.
QList<quint64> StackingOrder()
{
    QList<quint64> order;
    const QStringList lines = Run(u"xwininfo"_s, { u"-root"_s, u"-children"_s }).split(u'\n');
    for (const QString& line : lines) {
        const QString word = line.trimmed().section(u' ', 0, 0);
        bool ok = false;
        const quint64 id = word.toULongLong(&ok, 16);
        if (ok && word.startsWith(u"0x"_s))
            order << id;
    }
    return order;
}

bool Accepts(const QString& serverName)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    return socket.waitForConnected(500);
}

// The owner of a file (not of what a link points to), or -1.
qint64 OwnerOf(const QString& path)
{
    struct stat info { };
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_uid) : -1;
}

bool IsSocket(const QString& path)
{
    struct stat info { };
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

QStringList Entries(const QString& directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

// Where another user's program may squat before ours starts.
enum class Squat {
    MovedIntoRuntimeDirectory, // its socket, renamed into our runtime directory
    OwnFileOtherListener, // as above, and the file then given to us: only the peer tells
    RuntimeDirectoryOpenToAll, // $XDG_RUNTIME_DIR is a directory anybody may write into
    RuntimeDirectoryOfAnother, // $XDG_RUNTIME_DIR belongs to the other user
    SharedTemporaryName, // the name in /tmp that earlier versions listened on
};
}

Q_DECLARE_METATYPE(Squat)

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void LaterStartBringsTheRunningOneToFront();
    void RequestReachesItsHandler_data();
    void RequestReachesItsHandler();
    void SocketInRuntimeDirectoryGoneAtExit();
    void SocketOfADeadProgramIsTakenOver_data();
    void SocketOfADeadProgramIsTakenOver();
    void SquatterOfAnotherUserDoesNotStopTheStart_data();
    void SquatterOfAnotherUserDoesNotStopTheStart();

private:
    QProcess* Start();
    // The running program's main window, 0 until it shows.
    quint64 MainWindowOf(const QProcess* program) const;
    // Starts the program and waits for its window and its socket.
    QProcess* StartAndWait();
    // Runs the squatter as user nobody on path, once it listens; its directory must let nobody
    // in.
    QProcess* StartSquatter(const QString& path);

    QString m_program;
    QString m_library;
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_runtime;
    QString m_serverName;
    QList<QProcess*> m_started;
    QStringList m_leftInTemp; // squatters' files outside a temporary directory
};

void TestSingleInstance::initTestCase()
{
    const QString directory
        = QFileInfo(qEnvironmentVariable("TESSIK_TEST_PROGRAM_DIR")).canonicalFilePath();
    m_program = directory + u"/tessik"_s;
    // The build tree's library beside the program is the user's own, so the program uses it.
    m_library = directory + u"/sddc.cee"_s;
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    QVERIFY(!Run(u"xdotool"_s, { u"version"_s }).isEmpty());
    QVERIFY(m_home.isValid());
    // The program inherits these; this test works out the same socket name with them.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_s)));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(u"cache"_s)));
}

void TestSingleInstance::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    QVERIFY(QFile::setPermissions(
        m_runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    m_serverName = InstanceServerName(m_library);
    QCOMPARE(QFileInfo(m_serverName).path(), m_runtime->path());
    QVERIFY2(!Accepts(m_serverName), "a program of this library runs already");
}

void TestSingleInstance::cleanup()
{
    for (QProcess* process : std::exchange(m_started, {})) {
        process->kill();
        process->waitForFinished(10000);
        delete process;
    }
    for (const QString& path : std::exchange(m_leftInTemp, {}))
        QFile::remove(path);
    m_runtime.reset();
}

QProcess* TestSingleInstance::Start()
{
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(m_program, {});
    m_started << process;
    return process;
}

quint64 TestSingleInstance::MainWindowOf(const QProcess* program) const
{
    const QString found = Run(u"xdotool"_s,
        { u"search"_s, u"--all"_s, u"--onlyvisible"_s, u"--pid"_s,
            QString::number(program->processId()), u"--name"_s, u"^Tessik$"_s });
    return found.section(u'\n', 0, 0).trimmed().toULongLong();
}

QProcess* TestSingleInstance::StartAndWait()
{
    QProcess* program = Start();
    if (!program->waitForStarted())
        return nullptr;
    // A program that gave up ends; one that runs shows its window.
    const bool settled = QTest::qWaitFor(
        [&] { return program->state() != QProcess::Running || MainWindowOf(program) != 0; },
        kStartTimeout);
    return settled && program->state() == QProcess::Running ? program : nullptr;
}

QProcess* TestSingleInstance::StartSquatter(const QString& path)
{
    // The squatter's file has to be one that nobody may run.
    static QTemporaryDir tools;
    const QString copy = tools.filePath(u"instance_squatter"_s);
    if (!QFileInfo::exists(copy)
        && !(QFile::copy(QStringLiteral(INSTANCE_SQUATTER), copy)
            && QFile::setPermissions(tools.path(),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                    | QFile::ExeOther)
            && QFile::setPermissions(
                copy, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther)))
        return nullptr;
    auto* squatter = new QProcess;
    m_started << squatter;
    squatter->start(u"setpriv"_s,
        { u"--reuid=%1"_s.arg(kNobody), u"--regid=%1"_s.arg(kNobody), u"--clear-groups"_s, u"--"_s,
            copy, path });
    const bool listening = squatter->waitForStarted() && squatter->waitForReadyRead(10000)
        && squatter->readLine().trimmed() == "listening" && OwnerOf(path) == kNobody;
    return listening ? squatter : nullptr;
}

void TestSingleInstance::LaterStartBringsTheRunningOneToFront()
{
    QProcess* first = Start();
    QVERIFY(first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(Accepts(m_serverName), kStartTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(MainWindowOf(first) != 0, kStartTimeout);
    const quint64 running = MainWindowOf(first);

    // Another window over it, in front.
    QWidget cover;
    cover.setWindowTitle(u"cover"_s);
    cover.setGeometry(100, 100, 1100, 650);
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    cover.raise();
    const quint64 coverId = cover.winId();
    auto inFront = [&](quint64 upper, quint64 lower) {
        const QList<quint64> order = StackingOrder();
        return order.contains(upper) && order.contains(lower)
            && order.indexOf(upper) < order.indexOf(lower);
    };
    // xwininfo lists either end first: the cover, mapped and raised last, tells which.
    QTRY_VERIFY(StackingOrder().contains(coverId) && StackingOrder().contains(running));
    const bool topFirst = inFront(coverId, running);

    QProcess* second = Start();
    QVERIFY(second->waitForFinished(kStartTimeout));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);
    QTRY_VERIFY_WITH_TIMEOUT(
        topFirst ? inFront(running, coverId) : inFront(coverId, running), kStartTimeout);
}

void TestSingleInstance::RequestReachesItsHandler_data()
{
    QTest::addColumn<bool>("favourites");
    QTest::newRow("a later start") << false;
    QTest::newRow("an import changed the favourites") << true;
}

void TestSingleInstance::RequestReachesItsHandler()
{
    QFETCH(bool, favourites);
    int fronts = 0;
    int refreshes = 0;
    QWidget window;
    InstanceListener listener(
        m_serverName,
        [&]() -> QWidget* {
            ++fronts;
            return &window;
        },
        [&] { ++refreshes; });
    QVERIFY(listener.Listening());
    // The asking side blocks until the listener, on this thread, answers.
    std::atomic<int> taken = -1;
    const QString name = m_serverName;
    QVERIFY(StartWorker([&taken, name, favourites] {
        taken = (favourites ? TellRunningInstanceFavouritesChanged(name)
                            : BringRunningInstanceToFront(name))
            ? 1
            : 0;
    }));
    QTRY_COMPARE_WITH_TIMEOUT(taken.load(), 1, kStartTimeout);
    QCOMPARE(refreshes, favourites ? 1 : 0);
    QCOMPARE(fronts, favourites ? 0 : 1);
    ReleaseInstanceName();
}

void TestSingleInstance::SocketInRuntimeDirectoryGoneAtExit()
{
    QProcess* program = StartAndWait();
    QVERIFY(program);
    QTRY_VERIFY_WITH_TIMEOUT(Accepts(m_serverName), kStartTimeout);
    QVERIFY(IsSocket(m_serverName));
    QCOMPARE(OwnerOf(m_serverName), qint64(geteuid()));
    QCOMPARE(Entries(m_runtime->path()), QStringList { QFileInfo(m_serverName).fileName() });

    // The usual way out: a press on the close label.
    const QString window = QString::number(MainWindowOf(program));
    Run(u"xdotool"_s,
        { u"mousemove"_s, u"--window"_s, window, QString::number(kCloseX), QString::number(kCloseY),
            u"click"_s, u"1"_s });
    QVERIFY(program->waitForFinished(kStartTimeout));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    QCOMPARE(Entries(m_runtime->path()), QStringList());
}

void TestSingleInstance::SocketOfADeadProgramIsTakenOver_data()
{
    QTest::addColumn<bool>("killedRun");
    QTest::newRow("left by a killed run") << true;
    QTest::newRow("a socket file nobody listens on") << false;
}

void TestSingleInstance::SocketOfADeadProgramIsTakenOver()
{
    QFETCH(bool, killedRun);
    if (killedRun) {
        QProcess* earlier = StartAndWait();
        QVERIFY(earlier);
        QTRY_VERIFY_WITH_TIMEOUT(Accepts(m_serverName), kStartTimeout);
        earlier->kill();
        QVERIFY(earlier->waitForFinished());
    } else {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(m_serverName);
        QVERIFY(size_t(encoded.size()) < sizeof(address.sun_path));
        memcpy(address.sun_path, encoded.constData(), encoded.size());
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    QVERIFY(IsSocket(m_serverName));
    QVERIFY(!Accepts(m_serverName));

    QProcess* program = StartAndWait();
    QVERIFY(program);
    QTRY_VERIFY_WITH_TIMEOUT(Accepts(m_serverName), kStartTimeout);
    // Replaced under its one name, not piled up beside.
    QCOMPARE(Entries(m_runtime->path()), QStringList { QFileInfo(m_serverName).fileName() });
}

void TestSingleInstance::SquatterOfAnotherUserDoesNotStopTheStart_data()
{
    QTest::addColumn<Squat>("squat");
    QTest::newRow("its socket in our runtime directory") << Squat::MovedIntoRuntimeDirectory;
    QTest::newRow("our socket file, its listener") << Squat::OwnFileOtherListener;
    QTest::newRow("runtime directory open to all") << Squat::RuntimeDirectoryOpenToAll;
    QTest::newRow("runtime directory of the other user") << Squat::RuntimeDirectoryOfAnother;
    QTest::newRow("the shared name in /tmp") << Squat::SharedTemporaryName;
}

void TestSingleInstance::SquatterOfAnotherUserDoesNotStopTheStart()
{
    QFETCH(Squat, squat);
    if (geteuid() != 0)
        QSKIP("running a listener as another user needs root");

    // A directory where the other user may make its socket.
    QTemporaryDir theirs;
    QVERIFY(theirs.isValid());
    QCOMPARE(chown(QFile::encodeName(theirs.path()).constData(), kNobody, kNobody), 0);
    const QString ownName = QFileInfo(m_serverName).fileName();
    QString expected = m_serverName; // where the program is to listen
    QString squatted = m_serverName; // where the squatter answers
    QProcess* squatter = nullptr;
    switch (squat) {
    case Squat::MovedIntoRuntimeDirectory:
    case Squat::OwnFileOtherListener: {
        const QString made = theirs.filePath(ownName);
        QVERIFY(squatter = StartSquatter(made));
        // A bound socket keeps answering under its new name.
        QCOMPARE(::rename(QFile::encodeName(made).constData(),
                     QFile::encodeName(m_serverName).constData()),
            0);
        if (squat == Squat::OwnFileOtherListener)
            QCOMPARE(chown(QFile::encodeName(m_serverName).constData(), geteuid(), getegid()), 0);
        break;
    }
    case Squat::RuntimeDirectoryOpenToAll:
    case Squat::RuntimeDirectoryOfAnother: {
        if (squat == Squat::RuntimeDirectoryOpenToAll) {
            QCOMPARE(chown(QFile::encodeName(theirs.path()).constData(), 0, 0), 0);
            QCOMPARE(chmod(QFile::encodeName(theirs.path()).constData(), 01777), 0);
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(theirs.path()));
        squatted = theirs.filePath(ownName);
        QVERIFY(squatter = StartSquatter(squatted));
        expected = InstanceServerName(m_library);
        QVERIFY(!expected.isEmpty());
        QVERIFY(!expected.startsWith(theirs.path()));
        break;
    }
    case Squat::SharedTemporaryName: {
        const QString key = QString::fromLatin1(
            QCryptographicHash::hash(m_library.toUtf8(), QCryptographicHash::Sha1)
                .toHex()
                .left(12));
        squatted = QDir::tempPath() + u"/tessik-%1-%2"_s.arg(QString::number(geteuid()), key);
        QFile::remove(squatted);
        m_leftInTemp << squatted;
        QVERIFY(squatter = StartSquatter(squatted));
        break;
    }
    }
    QVERIFY(Accepts(squatted));

    QProcess* program = StartAndWait();
    QVERIFY2(program, "the program gave up for another user's socket");
    QTRY_VERIFY_WITH_TIMEOUT(
        IsSocket(expected) && OwnerOf(expected) == qint64(geteuid()), kStartTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(Accepts(expected), kStartTimeout);
    // And a later start hands over to this program; neither start told the squatter anything.
    QProcess* second = Start();
    QVERIFY(second->waitForFinished(kStartTimeout));
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(program->state(), QProcess::Running);
    QCOMPARE(squatter->readAllStandardOutput(), QByteArray());
}

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
