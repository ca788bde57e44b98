// The real program against its built-in content server address, with every text misbehaving in
// one way: it comes up, and a press on its close label ends it at once with exit code 0, ending
// the outside player's processes first, even while every download of it hangs.
//
// The program runs on an X server of this test's own, so that the pointer and the window stack
// belong to it alone; the press is a real pointer click sent through XTEST.

#include "built_content_server.h"
#include "fixture_server.h"
#include "own_x_server.h"
#include "remote/gbk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int kHangBoundMs = 60000;
// A hanging download gives up after 10 s: an exit that waited for one would take longer.
constexpr int kAtOnceMs = 5000;
// The close label's middle, in the main window (the label lies at 978, -4, 16 × 24).
constexpr int kCloseX = 986;
constexpr int kCloseY = 8;

const QString kSitePath = u"/vistor/wangzhi.txt"_s;
const QString kAnnouncementPath = u"/vistor/gonggao.txt"_s;
const QString kTipsPath = u"/vistor/bangzhutishi.txt"_s;

}

class TestProgramExit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void CloseLabelEndsProgramAtOnce_data();
    void CloseLabelEndsProgramAtOnce();

private:
    QString m_xdotool;
    OwnXServer m_xserver;
    QString m_display;
    int m_port = 0;
};

void TestProgramExit::initTestCase()
{
    const QUrl contentServer = BuiltContentServer();
    if (contentServer.host() != u"127.0.0.1"_s)
        QSKIP("the program is built for a content server off loopback, which tests never reach");
    m_port = contentServer.port(80);
    QVERIFY2(QFile::exists(QStringLiteral(TESSIK_PROGRAM)), TESSIK_PROGRAM);
    m_xdotool = QStandardPaths::findExecutable(u"xdotool"_s);
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    QVERIFY2(!m_xdotool.isEmpty() && !xvfb.isEmpty(),
        "xdotool and Xvfb are needed (scripts/install-deps.sh)");

    QVERIFY2(m_xserver.Start(u"1280x800x24"_s), "Xvfb did not start");
    m_display = m_xserver.Display();
    QVERIFY(m_display.size() > 1);
}

void TestProgramExit::cleanupTestCase() { m_xserver.Stop(); }

void TestProgramExit::CloseLabelEndsProgramAtOnce_data()
{
    // How all three texts misbehave, and whether the site's own pages hang as well.
    QTest::addColumn<QString>("fault");
    QTest::newRow("nothing listens") << u"refused"_s;
    QTest::newRow("never answered") << u"hang"_s;
    QTest::newRow("one byte a second") << u"drip"_s;
    QTest::newRow("20 MB") << u"20 MB"_s;
    QTest::newRow("binary junk") << u"junk"_s;
    QTest::newRow("invalid GBK") << u"invalid GBK"_s;
    QTest::newRow("empty") << u"empty"_s;
    // The site address arrives, and then the site's page and both texts hang: the close comes
    // while every download is under way.
    QTest::newRow("every download hangs") << u"site hangs"_s;
}

void TestProgramExit::CloseLabelEndsProgramAtOnce()
{
    QFETCH(QString, fault);
    std::unique_ptr<FixtureServer> server;
    if (fault == u"refused"_s) {
        if (!PortIsFree(m_port))
            QSKIP(qPrintable(
                u"port %1 is in use; ctest keeps it free with a resource lock"_s.arg(m_port)));
    } else {
        server = std::make_unique<FixtureServer>(m_port);
        if (server->Port() == 0)
            QSKIP(qPrintable(
                u"port %1 is in use; ctest keeps it free with a resource lock"_s.arg(m_port)));
        const QString base = server->Address({});
        const QByteArray site = EncodeGbk(base + u"/site/"_s);
        const QByteArray announcement = EncodeGbk(u"公告：欢迎@@http://127.0.0.1:1/notice"_s);
        const QByteArray tips = EncodeGbk(u"小提示：双击历史记录里的影片名可以再次打开它"_s);
        for (const auto& [path, body] : { std::pair { kSitePath, site },
                 { kAnnouncementPath, announcement }, { kTipsPath, tips } }) {
            if (fault == u"hang"_s)
                server->OnHang(path);
            else if (fault == u"drip"_s)
                server->OnDrip(path, body, std::chrono::seconds(1));
            else if (fault == u"20 MB"_s)
                server->OnBig(path, 20 * 1024 * 1024, false);
            else if (fault == u"junk"_s)
                server->OnBody(path,
                    QByteArray(4096, '\0') + QByteArray::fromHex("ff80fe00c0c1") + body.toBase64());
            else if (fault == u"invalid GBK"_s)
                server->OnBody(path, body + "\xff\x80\x81");
            else if (fault == u"empty"_s)
                server->OnBody(path, {});
            else if (path == kSitePath)
                server->OnBody(path, site);
            else
                server->OnHang(path);
        }
        server->OnHang(u"/site/"_s);
    }

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_display);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer sinceStart;
    sinceStart.start();
    program.start(QStringLiteral(TESSIK_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    std::vector<std::unique_ptr<QProcess>> players;
    auto endProgram = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        for (auto& player : players) {
            player->kill();
            player->waitForFinished();
        }
    });

    QString window;
    const QStringList search { u"search"_s, u"--all"_s, u"--onlyvisible"_s, u"--pid"_s,
        QString::number(program.processId()), u"--name"_s, u"^Tessik$"_s };
    QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning
            || !(window = RunXTool(m_display, m_xdotool, search).section(u'\n', 0, 0)).isEmpty(),
        kHangBoundMs);
    QVERIFY2(!window.isEmpty(), "the program ended before its window came up");
    qInfo().noquote() << u"the window came up %1 ms after the start"_s.arg(sinceStart.elapsed());
    if (fault == u"hang"_s || fault == u"site hangs"_s) {
        // The close has to come while the texts' downloads are still waiting.
        QTRY_VERIFY_WITH_TIMEOUT(server->Requests().contains(kAnnouncementPath), kHangBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(server->Requests().contains(kTipsPath), kHangBoundMs);
    }
    if (fault == u"site hangs"_s)
        QTRY_VERIFY_WITH_TIMEOUT(server->Requests().contains(u"/site/"_s), kHangBoundMs);
    // Stand-ins for the outside player, sleep under the player's two file names, started only
    // now: every other instance of the program on this machine ends them too when it closes.
    QTemporaryDir playerDirectory;
    QVERIFY(playerDirectory.isValid());
    for (const QString& name : { u"QvodPlayer.exe"_s, u"QvodTerminal.exe"_s }) {
        const QString copy = playerDirectory.filePath(name);
        QVERIFY(QFile::copy(u"/bin/sleep"_s, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
        auto& player = players.emplace_back(std::make_unique<QProcess>());
        player->start(copy, { u"600"_s });
        QVERIFY(player->waitForStarted());
    }
    for (auto& player : players)
        QCOMPARE(player->state(), QProcess::Running);

    QElapsedTimer sinceClose;
    sinceClose.start();
    RunXTool(m_display, m_xdotool,
        { u"mousemove"_s, u"--window"_s, window, QString::number(kCloseX), QString::number(kCloseY),
            u"click"_s, u"1"_s });
    QVERIFY2(program.waitForFinished(kHangBoundMs), "the close label left the program running");
    const qint64 closeMs = sinceClose.elapsed();
    qInfo().noquote() << u"the program ended %1 ms after the click"_s.arg(closeMs);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(closeMs < kAtOnceMs, "the close waited for something");
    for (auto& player : players) {
        QVERIFY2(player->waitForFinished(kAtOnceMs), qPrintable(player->program()));
        QCOMPARE(player->exitStatus(), QProcess::CrashExit); // killed, not asked
    }
}

QTEST_GUILESS_MAIN(TestProgramExit)
#include "tst_program_exit.moc"
