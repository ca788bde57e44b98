// Staying signed in: a cookie that a page sets is sent again after the user has closed the
// program and started it anew on the same data directory.

#include "fixture_server.h"
#include "program_fixture.h"
#include "ui/browser_pane.h"
#include "ui/ui_thread.h"
#include "web_engine_setup.h"

#include <QProcess>
#include <QSignalSpy>
#include <QWebEnginePage>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPageTimeout = 20000;

// The child process: the program's main window opens one address in its main pane, then the
// user closes the program.
[[noreturn]] void VisitAndEnd(const QString& address)
{
    ProgramFixture program;
    Form* window = program.Start();
    if (!window)
        _exit(2);
    auto* pane = window->Get<BrowserPane>(u"主WEB窗口"_s);
    // The site's first page first, so our address is the last word.
    if (!QTest::qWaitFor(
            [&] { return !ControlVisible(window->Get<QWidget>(u"加载遮蔽"_s)); }, kPageTimeout))
        _exit(3);
    QSignalSpy loaded(pane, &QWebEngineView::loadFinished);
    pane->SetAddress(address);
    if (!QTest::qWaitFor(
            [&] { return !loaded.isEmpty() && loaded.last().value(0).toBool(); }, kPageTimeout))
        _exit(4);
    // The usual way out: the close label, which ends the process there and then.
    QTest::mouseClick(window->Get<QWidget>(u"关闭"_s), Qt::LeftButton);
    _exit(5);
}
}

class TestSignIn : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void CookieSurvivesARestart_data();
    void CookieSurvivesARestart();

private:
    int RunChild(const QTemporaryDir& home, const QString& path);
    QStringList CookiesSentTo(const QString& path) const;

    FixtureServer m_server;
    mutable std::mutex m_mutex;
    QList<QPair<QString, QString>> m_cookies; // path, Cookie header
};

void TestSignIn::initTestCase()
{
    QVERIFY(m_server.Port() > 0);
    auto record = [this](const httplib::Request& request) {
        std::lock_guard lock(m_mutex);
        m_cookies.append({ QString::fromStdString(request.path),
            QString::fromStdString(request.get_header_value("Cookie")) });
    };
    const std::string page = "<html><body>ok</body></html>";
    m_server.On(
        u"/signin/lasting"_s, [=](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_header("Set-Cookie", "member=lasting; Max-Age=2592000; Path=/");
            response.set_content(page, "text/html");
        });
    m_server.On(
        u"/signin/session"_s, [=](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_header("Set-Cookie", "member=session; Path=/");
            response.set_content(page, "text/html");
        });
    m_server.On(u"/films"_s, [=](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_content(page, "text/html");
    });
}

int TestSignIn::RunChild(const QTemporaryDir& home, const QString& path)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    env.insert(u"TESSIK_TEST_KEEP_HOME"_s, u"1"_s);
    env.insert(u"TESSIK_EXTRAS_VISIT"_s, m_server.Address(path));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(120000))
        return -1;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

QStringList TestSignIn::CookiesSentTo(const QString& path) const
{
    std::lock_guard lock(m_mutex);
    QStringList sent;
    for (const auto& [target, cookie] : m_cookies) {
        if (target == path)
            sent << cookie;
    }
    return sent;
}

void TestSignIn::CookieSurvivesARestart_data()
{
    QTest::addColumn<QString>("signIn");
    QTest::addColumn<QString>("cookie");

    QTest::newRow("cookie with a lifetime") << u"/signin/lasting"_s << u"member=lasting"_s;
    // A site that signs in with a cookie for the session keeps the user signed in all the same.
    QTest::newRow("session cookie") << u"/signin/session"_s << u"member=session"_s;
}

void TestSignIn::CookieSurvivesARestart()
{
    QFETCH(QString, signIn);
    QFETCH(QString, cookie);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    {
        std::lock_guard lock(m_mutex);
        m_cookies.clear();
    }

    QCOMPARE(RunChild(home, signIn), 0);
    QCOMPARE(CookiesSentTo(signIn), QStringList { QString() });
    QCOMPARE(RunChild(home, u"/films"_s), 0);
    QCOMPARE(CookiesSentTo(u"/films"_s), QStringList { cookie });
}

int main(int argc, char** argv)
{
    PrepareWebEngineTest();
    QApplication app(argc, argv);
    const QString visit = qEnvironmentVariable("TESSIK_EXTRAS_VISIT");
    if (!visit.isEmpty())
        VisitAndEnd(visit);
    TestSignIn test;
    QTEST_SET_MAIN_SOURCE_PATH
    const int result = QTest::qExec(&test, argc, argv);
    // Ends like the program: its workers are never joined.
    SetUiShuttingDown();
    std::fflush(nullptr);
    _exit(result);
}

#include "tst_sign_in.moc"
