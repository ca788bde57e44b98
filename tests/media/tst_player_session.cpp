// The player across program runs, each a process of its own on a private session bus: a film
// closed part-way (the player's Quit, which is the close label's way out) continues next time
// a little before where it was, and the screen-saver inhibition goes with the program.

#include "demo_server.h"
#include "long_clip.h"
#include "session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Generous: the machine may be busy with far more than this test.
constexpr int kPageTimeout = 60000;
const QString kWakeLock = u"Video Wake Lock"_s;

// The program's output lines so far.
struct ChildRun {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QStringList lines;
    void Read()
    {
        while (process->canReadLine())
            lines << QString::fromUtf8(process->readLine()).trimmed();
    }
};
}

class TestPlayerSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ClosedPartWayContinuesNextTime_data();
    void ClosedPartWayContinuesNextTime();

private:
    void Start(ChildRun& run, const QString& page);
    // Waits until the player shows the film (not an advertisement before it) playing.
    void WaitForFilm();
    ToolResult Playerctl(const QStringList& arguments)
    {
        return RunTool(m_playerctl, QStringList { u"-p"_s, u"tessik"_s } + arguments);
    }
    double PlayerPosition()
    {
        bool ok = false;
        const double position = Playerctl({ u"position"_s }).output.toDouble(&ok);
        return ok ? position : -1;
    }

    PrivateSessionBus m_bus;
    ScreenSaverStandIn m_screenSaver;
    QTemporaryDir m_clipDirectory;
    QTemporaryDir m_programDirectory;
    DemoServer m_server;
    QString m_playerctl;
};

void TestPlayerSession::initTestCase()
{
    QString reason;
    QVERIFY2(m_bus.Start(reason), qPrintable(reason));
    QVERIFY(m_screenSaver.Serve(m_bus.Address()));
    m_playerctl = QStandardPaths::findExecutable(u"playerctl"_s);
    QVERIFY2(!m_playerctl.isEmpty(), "playerctl is needed (scripts/install-deps.sh)");
    const QByteArray clip = MakeLongClip(m_clipDirectory.filePath(u"film.mp4"_s), 180, reason);
    QVERIFY2(!clip.isEmpty(), qPrintable(reason));
    m_server.SetClip(clip);
    QVERIFY(m_server.Start(0));
    const QString built = qEnvironmentVariable("TESSIK_TEST_PROGRAM_DIR");
    QVERIFY(QDir().mkpath(m_programDirectory.filePath(u"tv"_s)));
    // The library from the read-only template: the build's own sddc.cee is the library of
    // whoever ran the program in the build tree.
    const QString library = m_programDirectory.filePath(u"sddc.cee"_s);
    QVERIFY(QFile::copy(built + u"/sddc-template.cee"_s, library));
    QVERIFY(QFile::setPermissions(library, QFile::ReadOwner | QFile::WriteOwner));
    for (const char* file : { "tv/tv.htm", "tv/kongxian.html" }) {
        const QString name = QString::fromLatin1(file);
        QVERIFY(QFile::copy(built + u'/' + name, m_programDirectory.filePath(name)));
    }
}

void TestPlayerSession::Start(ChildRun& run, const QString& page)
{
    run.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.process->start(QStringLiteral(PLAYER_CHILD),
        { m_programDirectory.path(), m_server.BaseAddress(), m_server.SiteAddress() + page });
    QVERIFY(run.process->waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(Playerctl({ u"status"_s }).output, u"Playing"_s, kPageTimeout);
}

void TestPlayerSession::WaitForFilm()
{
    QTRY_VERIFY_WITH_TIMEOUT(
        Playerctl({ u"metadata"_s, u"mpris:length"_s }).output.toLongLong() > 60'000'000LL,
        kPageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(Playerctl({ u"status"_s }).output, u"Playing"_s, kPageTimeout);
}

void TestPlayerSession::ClosedPartWayContinuesNextTime_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("plain play page") << u"video1/mp4/3.html"_s;
    // Film 4's frame player streams it through Media Source after a pre-roll.
    QTest::newRow("stream in the frame player after a pre-roll") << u"video1/4.html"_s;
}

void TestPlayerSession::ClosedPartWayContinuesNextTime()
{
    QFETCH(QString, page);
    ChildRun first;
    Start(first, page);
    WaitForFilm();
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.Held(kWakeLock), 1, kPageTimeout);
    QCOMPARE(Playerctl({ u"position"_s, u"70"_s }).exitCode, 0);
    // Played on past a write of the position.
    QTRY_VERIFY_WITH_TIMEOUT(PlayerPosition() >= 72, kPageTimeout);
    const double closedAt = PlayerPosition();

    QDBusMessage quit = QDBusMessage::createMethodCall(u"org.mpris.MediaPlayer2.tessik"_s,
        u"/org/mpris/MediaPlayer2"_s, u"org.mpris.MediaPlayer2"_s, u"Quit"_s);
    QDBusConnection::sessionBus().call(quit, QDBus::NoBlock);
    QTRY_COMPARE_WITH_TIMEOUT(first.process->state(), QProcess::NotRunning, kPageTimeout);
    QCOMPARE(first.process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.process->exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.Held(kWakeLock), 0, kPageTimeout);
    QVERIFY(!RunTool(m_playerctl, { u"-l"_s }).output.split(u'\n').contains(u"tessik"_s));

    ChildRun second;
    Start(second, page);
    QTRY_VERIFY_WITH_TIMEOUT((second.Read(), !second.lines.isEmpty()), kPageTimeout);
    bool ok = false;
    const double target = second.lines.first().section(u' ', 1).toDouble(&ok);
    QVERIFY2(
        ok && second.lines.first().startsWith(u"decided "_s), qPrintable(second.lines.first()));
    // Kept at the last write, at most a second and a bit before the close.
    QVERIFY2(target >= 70 - 5 && target <= closedAt - 5 + 0.5,
        qPrintable(u"continues at %1, closed at %2"_s.arg(target).arg(closedAt)));
    WaitForFilm();
    QTRY_VERIFY_WITH_TIMEOUT(PlayerPosition() >= target, kPageTimeout);
    QVERIFY(PlayerPosition() < target + 10);
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.Held(kWakeLock), 1, kPageTimeout);

    QDBusConnection::sessionBus().call(quit, QDBus::NoBlock);
    QTRY_COMPARE_WITH_TIMEOUT(second.process->state(), QProcess::NotRunning, kPageTimeout);
    QCOMPARE(second.process->exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.Held(kWakeLock), 0, kPageTimeout);
}

QTEST_MAIN(TestPlayerSession)
#include "tst_player_session.moc"
