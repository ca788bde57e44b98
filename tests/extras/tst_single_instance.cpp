// One running program: a later start of the real program brings the running one to the front
// and ends with code 0; a socket left by a program that died does not stop the next start.

#include "shell/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <sys/socket.h>
#include <sys/un.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kStartTimeout = 60000;

// Output of a tool of the X display, empty when it fails.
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
}

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void LaterStartBringsTheRunningOneToFront();
    void SocketOfADeadProgramIsTakenOver();

private:
    QProcess* Start();
    // The running program's main window, 0 until it shows.
    quint64 MainWindowOf(const QProcess* program) const;

    QString m_program;
    QString m_serverName;
    QTemporaryDir m_home;
    QList<QProcess*> m_started;
};

void TestSingleInstance::initTestCase()
{
    const QString directory
        = QFileInfo(qEnvironmentVariable("TESSIK_TEST_PROGRAM_DIR")).canonicalFilePath();
    m_program = directory + u"/tessik"_s;
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    QVERIFY(!Run(u"xdotool"_s, { u"version"_s }).isEmpty());
    // The build tree's library beside the program is the user's own, so the program uses it.
    m_serverName = InstanceServerName(directory + u"/sddc.cee"_s);
    QVERIFY2(!Accepts(m_serverName), "a program of this directory runs already");
    QVERIFY(m_home.isValid());
}

void TestSingleInstance::cleanup()
{
    for (QProcess* process : std::exchange(m_started, {})) {
        process->kill();
        process->waitForFinished(10000);
        delete process;
    }
}

QProcess* TestSingleInstance::Start()
{
    auto* process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, m_home.path());
    env.insert(u"XDG_DATA_HOME"_s, m_home.filePath(u"data"_s));
    env.insert(u"XDG_CACHE_HOME"_s, m_home.filePath(u"cache"_s));
    process->setProcessEnvironment(env);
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

void TestSingleInstance::SocketOfADeadProgramIsTakenOver()
{
    // What a program that died leaves: the socket file, with nobody listening on it.
    const QString path = QDir::tempPath() + u'/' + m_serverName;
    QFile::remove(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    QVERIFY(size_t(encoded.size()) < sizeof(address.sun_path));
    memcpy(address.sun_path, encoded.constData(), encoded.size());
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!Accepts(m_serverName));

    QProcess* program = Start();
    QVERIFY(program->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(Accepts(m_serverName), kStartTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(MainWindowOf(program) != 0, kStartTimeout);
    QCOMPARE(program->state(), QProcess::Running);
}

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
