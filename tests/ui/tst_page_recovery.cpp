// A pane whose page process dies: one reload, then our notice with a retry; the pane reads the
// address it was given throughout.

#include "change_runtime_settings.h"
#include "fixture_server.h"
#include "page_script.h"
#include "ui/browser_pane.h"
#include "ui/page_recovery.h"
#include "web_engine_setup.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <chrono>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {
// Limits a single wait, not a whole test: OpenPage alone makes two such waits in a row.
constexpr int kLoadMs = 20000;

QString BodyText(BrowserPane* pane)
{
    const auto text = RunScriptAndWait(
        pane->page(), u"document.body ? document.body.innerText : ''"_s, kLoadMs);
    return text ? text->toString() : u"(no answer)"_s;
}
}

class TestPageRecovery : public QObject {
    Q_OBJECT
public:
    static void initMain() { PrepareWebEngineTest(); }

private slots:
    void initTestCase();
    void cleanup();
    void DeathsOfAPage_data();
    void DeathsOfAPage();
    void RetryLoadsTheLastAddress();

private:
    // Loads the fixture page in a fresh pane and waits for it.
    void OpenPage();
    // Kills the page's process and waits until the pane has dealt with it.
    void KillPageProcess();
    int PageRequests() const { return int(m_server.Requests().count(u"/film"_s)); }

    FixtureServer m_server;
    // Owns the pane through the parent-child tree, so m_pane is valid only from OpenPage until the
    // window is reset.
    std::unique_ptr<QWidget> m_window;
    BrowserPane* m_pane = nullptr;
    int m_loadsBegun = 0;
    int m_loadsCompleted = 0;
};

void TestPageRecovery::initTestCase()
{
    QVERIFY(m_server.Port() > 0);
    m_server.OnBody(u"/film"_s, "<html><body>影片页</body></html>", "text/html; charset=utf-8");
}

void TestPageRecovery::cleanup()
{
    // The pane goes first, then the window length is put back: RetryLoadsTheLastAddress sets none
    // of its own and needs its two deaths to fall within one window.
    m_window.reset();
    ChangeRuntimeSettings(
        [&](RuntimeSettings& s) { s.pageDeathWindow = std::chrono::seconds(30); });
}

void TestPageRecovery::OpenPage()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(640, 400);
    m_pane = new BrowserPane(m_window.get());
    m_pane->setGeometry(0, 0, 640, 400);
    m_loadsBegun = m_loadsCompleted = 0;
    // The counters are hooked up before SetAddress so that the first load is counted too.
    m_pane->onLoadBegins = [this] { ++m_loadsBegun; };
    m_pane->onLoadComplete = [this] { ++m_loadsCompleted; };
    m_window->show();
    m_pane->SetAddress(m_server.Address(u"/film"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_loadsCompleted, 1, kLoadMs);
    // KillPageProcess needs a real process id, and the engine reports 0 while the page has no
    // process.
    QTRY_VERIFY_WITH_TIMEOUT(m_pane->page()->renderProcessPid() > 0, kLoadMs);
}

void TestPageRecovery::KillPageProcess()
{
    const qint64 pid = m_pane->page()->renderProcessPid();
    // Must hold before the kill below: a pid of 0 would send the signal to the test's own process
    // group.
    QVERIFY(pid > 0);
    // Connected before the kill, so the termination cannot pass unseen.
    QSignalSpy died(m_pane->page(), &QWebEnginePage::renderProcessTerminated);
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(died.count(), 1, kLoadMs);
    // The pane's answer: a new process for whatever it shows next.
    QTRY_VERIFY_WITH_TIMEOUT(m_pane->page()->renderProcessPid() > 0
            && m_pane->page()->renderProcessPid() != pid && !m_pane->page()->isLoading(),
        kLoadMs);
}

void TestPageRecovery::DeathsOfAPage_data()
{
    QTest::addColumn<int>("deathWindowMs");
    QTest::addColumn<int>("deaths");
    QTest::addColumn<int>("expectedRequests");
    QTest::addColumn<bool>("expectedNotice");

    // The first load and one reload make 2 requests.
    QTest::newRow("one death reloads") << 30000 << 1 << 2 << false;
    // The second death falls within 30 s of the first and adds no request, so the count stays at
    // 2.
    QTest::newRow("a second death soon after shows the notice") << 30000 << 2 << 2 << true;
    // With a window of 0 no two deaths count as close: the first load and three reloads make 4
    // requests.
    QTest::newRow("deaths far apart reload each time") << 0 << 3 << 4 << false;
}

void TestPageRecovery::DeathsOfAPage()
{
    QFETCH(int, deathWindowMs);
    QFETCH(int, deaths);
    QFETCH(int, expectedRequests);
    QFETCH(bool, expectedNotice);
    ChangeRuntimeSettings(
        [&](RuntimeSettings& s) { s.pageDeathWindow = std::chrono::milliseconds(deathWindowMs); });
    OpenPage();
    // Taken after the first load, which the + 1 below puts back in. Requests of earlier rows drop
    // out: if the log holds 3 here and 4 after one reload, 4 - 3 + 1 gives 2.
    const int before = PageRequests();
    const QString written = m_pane->Address();

    for (int i = 0; i < deaths; ++i) {
        KillPageProcess();
        // A failed check inside KillPageProcess returns only from that method, so the loop has to
        // stop here itself.
        if (QTest::currentTestFailed())
            return;
    }

    QTRY_COMPARE_WITH_TIMEOUT(PageRequests() - before + 1, expectedRequests, kLoadMs);
    const QString text = BodyText(m_pane);
    QCOMPARE(text.contains(u"页面意外停止了"_s), expectedNotice);
    QCOMPARE(text.contains(u"影片页"_s), !expectedNotice);
    QCOMPARE(m_pane->Address(), written);
    // Reloads are the site's loads; our notice is not.
    QCOMPARE(m_loadsCompleted, expectedRequests);
    QCOMPARE(m_loadsBegun, expectedRequests);
}

void TestPageRecovery::RetryLoadsTheLastAddress()
{
    OpenPage();
    KillPageProcess();
    KillPageProcess();
    QTRY_VERIFY_WITH_TIMEOUT(BodyText(m_pane).contains(u"重试"_s), kLoadMs);
    // Counted once the notice is up, so the reload after the first death is already included and
    // the next request can only come from the retry.
    const int before = PageRequests();

    // The box is in CSS pixels from the top-left of the view, which serve as widget coordinates at
    // 100 % zoom. A missing button or a missing answer ends as an empty list and so as an invalid
    // rectangle, which is caught before the click.
    const QRect retry = [&] {
        const QVariantList box = RunScriptAndWait(m_pane->page(),
            u"(r => [r.left, r.top, r.width, r.height])(document.getElementById('retry').getBoundingClientRect())"_s,
            kLoadMs)
                                     .value_or(QVariant())
                                     .toList();
        return box.size() == 4
            ? QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt())
            : QRect();
    }();
    QVERIFY(retry.isValid());
    // The web view takes its input through its focus proxy; a click sent to the pane itself would
    // not reach the page.
    QTest::mouseClick(m_pane->focusProxy(), Qt::LeftButton, {}, retry.center());

    QTRY_COMPARE_WITH_TIMEOUT(PageRequests(), before + 1, kLoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(BodyText(m_pane).contains(u"影片页"_s), kLoadMs);
    QCOMPARE(m_pane->Address(), m_server.Address(u"/film"_s));
}

QTEST_MAIN(TestPageRecovery)
#include "tst_page_recovery.moc"
