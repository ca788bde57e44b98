// The real program asks for the site address as it starts, before it has made any window, and
// before anything else. It names the compositing it chose on standard error, once.
//
// The program runs on an X server of this test's own, so every window made there is the
// program's. When the site address request arrives, the test asks the X server for a round trip:
// any window made before the request reached the server is reported to the test before the
// answer to that round trip.

#include "built_content_server.h"
#include "fixture_server.h"
#include "own_x_server.h"
#include "remote/gbk.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <atomic>

#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kStartTimeoutMs = 60000;
const QString kSitePath = u"/vistor/wangzhi.txt"_s;
const QString kAnnouncementPath = u"/vistor/gonggao.txt"_s;
const QString kTipsPath = u"/vistor/bangzhutishi.txt"_s;

// Windows made on the display since the last call, as the server has told this connection.
int WindowsMadeSince(xcb_connection_t* connection)
{
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    int made = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        if ((event->response_type & ~0x80) == XCB_CREATE_NOTIFY)
            ++made;
        free(event);
    }
    return made;
}

}

class TestEarlyDownload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void SiteAddressAskedBeforeAnyWindow();

private:
    OwnXServer m_xserver;
    QString m_display;
    xcb_connection_t* m_connection = nullptr;
    int m_port = 0;
};

void TestEarlyDownload::initTestCase()
{
    const QUrl contentServer = BuiltContentServer();
    if (contentServer.host() != u"127.0.0.1"_s)
        QSKIP("the program is built for a content server off loopback, which tests never reach");
    m_port = contentServer.port(80);
    QVERIFY2(QFile::exists(QStringLiteral(TESSIK_PROGRAM)), TESSIK_PROGRAM);
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    QVERIFY2(!xvfb.isEmpty(), "Xvfb is needed (scripts/install-deps.sh)");
    QVERIFY2(m_xserver.Start(u"1280x800x24"_s), "Xvfb did not start");
    m_display = m_xserver.Display();
    m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    QVERIFY(!xcb_connection_has_error(m_connection));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
    WindowsMadeSince(m_connection);
}

void TestEarlyDownload::cleanupTestCase()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_xserver.Stop();
}

void TestEarlyDownload::SiteAddressAskedBeforeAnyWindow()
{
    if (!PortIsFree(m_port))
        QSKIP(qPrintable(
            u"port %1 is in use; ctest keeps it free with a resource lock"_s.arg(m_port)));
    FixtureServer server(m_port);
    QVERIFY(server.Port() != 0);
    std::atomic<int> windowsBeforeRequest = -1;
    const QByteArray site = EncodeGbk(server.Address(u"/site/"_s));
    // Only the server's thread uses the X connection while the program runs.
    server.On(kSitePath, [&](const httplib::Request&, httplib::Response& response) {
        if (windowsBeforeRequest < 0)
            windowsBeforeRequest = WindowsMadeSince(m_connection);
        response.set_content(site.toStdString(), "text/plain");
    });
    server.OnBody(kAnnouncementPath, EncodeGbk(u"公告：欢迎@@http://127.0.0.1:1/notice"_s));
    server.OnBody(kTipsPath, EncodeGbk(u"小提示：右键菜单可以加入收藏"_s));
    server.OnBody(u"/site/"_s, "<html><body>home</body></html>", "text/html");

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_display);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.remove(u"QT_QUICK_BACKEND"_s);
    environment.remove(u"QSG_RHI_BACKEND"_s);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TESSIK_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    auto endProgram = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });

    QTRY_VERIFY_WITH_TIMEOUT(server.Requests().contains(kTipsPath)
            && server.Requests().contains(kAnnouncementPath)
            && server.Requests().contains(u"/site/"_s),
        kStartTimeoutMs);
    QCOMPARE(int(windowsBeforeRequest), 0);
    const QStringList requests = server.Requests();
    QCOMPARE(requests.indexOf(kSitePath), 0);

    // The compositing is named once, whatever the machine offers.
    const QStringList said = QString::fromLocal8Bit(program.readAllStandardError()).split(u'\n');
    QCOMPARE(said.filter(u"tessik: compositing"_s).size(), 1);
}

QTEST_GUILESS_MAIN(TestEarlyDownload)
#include "tst_early_download.moc"
