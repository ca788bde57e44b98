// The browser pane's address: it reads back what was written, the blank address included,
// until the pane goes elsewhere.
#include "fixture_server.h"
#include "page_click.h"
#include "ui/browser_pane.h"
#include "web_engine_setup.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {
// Upper bound in milliseconds for one wait. The QTRY macros go on as soon as their condition
// holds, so only a failing step takes this long.
constexpr int kLoadMs = 15000;
const QByteArray kHtml = "text/html; charset=utf-8";
}

// One fixture server serves the whole class, while each test row builds its own pane, so neither
// the history nor a written address carries over from one row to the next.
class TestBrowserPane : public QObject {
    Q_OBJECT

private:
    FixtureServer m_server;

    // "/path" stands for the fixture's page; the blank address and commands stay as written.
    QString Resolve(const QString& step) const
    {
        // With the server on port 8000, "/page" becomes that server's full address, while " ",
        // "back" and "click" have no leading slash and come out untouched.
        return step.startsWith(u'/') ? m_server.Address(step) : step;
    }

public:
    // QTEST_MAIN calls this before it constructs the application, the last moment at which the
    // shared OpenGL attribute can still be set.
    static void initMain() { PrepareWebEngineTest(); }

private slots:
    void initTestCase()
    {
        // The port is part of every address built from here on, so a server that is not listening
        // fails here and not later as a row of load timeouts.
        QVERIFY(m_server.Port() > 0);
        m_server.OnBody(u"/page"_s, "<html><body>page</body></html>", kHtml);
        m_server.OnBody(u"/other"_s, "<html><body>other</body></html>", kHtml);
        m_server.OnBody(u"/landing"_s, "<html><body>landing</body></html>", kHtml);
        m_server.OnRedirect(u"/moved"_s, m_server.Address(u"/page"_s));
        // The script starts a second load from inside the first, so the pane may report /jump for
        // a moment before it reaches /landing.
        m_server.OnBody(
            u"/jump"_s, "<html><script>location.replace('/landing')</script></html>", kHtml);
        m_server.OnBody(
            u"/links"_s, "<html><body><a id=go href=/other>other</a></body></html>", kHtml);
        // The server sees paths decoded: "/film b" is asked for as "/film%20b".
        m_server.OnBody(u"/film b"_s, "<html><body>film</body></html>", kHtml);
        m_server.OnBody(u"/片"_s, "<html><body>film</body></html>", kHtml);
        // The bytes C4 E3 are not valid UTF-8, so decoding this query as UTF-8 would lose them for
        // good.
        m_server.OnBody(u"/escaped-links"_s,
            "<html><body><a id=go href=\"/film%20b?w=%C4%E3\">film</a></body></html>", kHtml);
        // The three bytes are the UTF-8 form of 片, matching the charset in kHtml; the engine turns
        // them into %E7%89%87 when it follows the link.
        m_server.OnBody(u"/chinese-links"_s,
            "<html><body><a id=go href=\"/\xe7\x89\x87\">film</a></body></html>", kHtml);
        // target=_blank makes the click a request for a new window, so it reaches the pane's
        // handler instead of navigating the pane.
        m_server.OnBody(u"/new-window-links"_s,
            "<html><body><a id=go target=_blank href=\"/film%20b\">film</a></body></html>", kHtml);
    }

    void cleanupTestCase() { m_server.Stop(); }

    void Address_data()
    {
        // Steps run in order: a path or the blank address is written, "back" and "click" are
        // commands. The expected address uses the same shorthand.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");

        QTest::newRow("blank address") << QStringList { u" "_s } << u" "_s;
        QTest::newRow("loopback page") << QStringList { u"/page"_s } << u"/page"_s;
        QTest::newRow("page with a query")
            << QStringList { u"/page?id=12&x=y"_s } << u"/page?id=12&x=y"_s;
        QTest::newRow("search address with a Chinese word")
            << QStringList { u"/page?searchword=周星驰 电影"_s }
            << u"/page?searchword=周星驰 电影"_s;
        QTest::newRow("redirect reads where it landed")
            << QStringList { u"/moved"_s } << u"/page"_s;
        QTest::newRow("page that sends itself elsewhere")
            << QStringList { u"/jump"_s } << u"/landing"_s;
        QTest::newRow("page, then blank") << QStringList { u"/page"_s, u" "_s } << u" "_s;
        QTest::newRow("blank, then page") << QStringList { u" "_s, u"/page"_s } << u"/page"_s;
        QTest::newRow("page, then another page")
            << QStringList { u"/page"_s, u"/other"_s } << u"/other"_s;
        // The blank address takes its own place in the history, so one step back leaves it and
        // must also drop it as the address that reads back.
        QTest::newRow("blank, then back to the earlier page")
            << QStringList { u"/page"_s, u" "_s, u"back"_s } << u"/page"_s;
        QTest::newRow("page, then a link followed")
            << QStringList { u"/links"_s, u"click"_s } << u"/other"_s;
        QTest::newRow("blank twice") << QStringList { u" "_s, u" "_s } << u" "_s;
        // A page reached otherwise than by a write reads as the engine asked for it: a decoded
        // form would name another address.
        QTest::newRow("link to an escaped space and GBK escapes: kept")
            << QStringList { u"/escaped-links"_s, u"click"_s } << u"/film%20b?w=%C4%E3"_s;
        QTest::newRow("link to a Chinese name: UTF-8 escapes")
            << QStringList { u"/chinese-links"_s, u"click"_s } << u"/%E7%89%87"_s;
        QTest::newRow("escaped space written: reads back as written")
            << QStringList { u"/film%20b"_s } << u"/film%20b"_s;
    }

    // Each step is waited out; a written address reads back at once, and the final one still
    // reads as expected once its load has finished.
    void Address()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);

        BrowserPane pane(nullptr);
        pane.resize(400, 300);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        // Connected before the first step, so that even a load that finishes quickly is counted.
        QSignalSpy finished(&pane, &QWebEngineView::loadFinished);

        for (const QString& step : steps) {
            // Taken anew for each step: the wait below then needs a load finished since this step
            // began, not one left from the step before.
            const qsizetype before = finished.count();
            if (step == u"back"_s) {
                pane.back();
            } else if (step == u"click"_s) {
                // Returns before the script has run; the waits below cover both the click and the
                // load it starts.
                pane.page()->runJavaScript(u"document.getElementById('go').click()"_s);
            } else {
                pane.SetAddress(Resolve(step));
                // Compared without waiting, since a written address has to read back before the
                // engine has loaded anything.
                QCOMPARE(pane.Address(), Resolve(step));
            }
            QTRY_VERIFY_WITH_TIMEOUT(finished.count() > before, kLoadMs);
            // A finished load may be followed at once by another, as with /jump; the next step
            // must not start in the middle of it.
            QTRY_VERIFY_WITH_TIMEOUT(!pane.page()->isLoading(), kLoadMs);
        }
        // The blank address must already be right here. Other addresses are polled, because a
        // redirect, a script or a link gets there in its own time: /moved reads as /page only
        // after landing.
        if (expected == BrowserPane::BlankAddress())
            QCOMPARE(pane.Address(), expected);
        else
            QTRY_COMPARE_WITH_TIMEOUT(pane.Address(), Resolve(expected), kLoadMs);
        QTRY_VERIFY_WITH_TIMEOUT(!pane.page()->isLoading(), kLoadMs);
        // Compared again once loading is over, to catch an address that was right for a moment and
        // then changed.
        QCOMPARE(pane.Address(), Resolve(expected));
    }

    // The link of a new-window request keeps its escapes, like the address.
    void LinkAddressKeepsEscapes()
    {
        BrowserPane pane(nullptr);
        pane.resize(400, 300);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QString link;
        pane.onNewWindow = [&]() -> std::optional<bool> {
            // Read inside the handler, while the request is being made; the copy outlives the call
            // for the comparison below.
            link = pane.LinkAddress();
            return false;
        };
        QSignalSpy finished(&pane, &QWebEngineView::loadFinished);
        pane.SetAddress(m_server.Address(u"/new-window-links"_s));
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, kLoadMs);
        QVERIFY(ClickElement(&pane, u"#go"_s));
        // The link stays empty until the handler runs, so this also proves that the click asked
        // for a new window.
        QTRY_COMPARE_WITH_TIMEOUT(link, m_server.Address(u"/film%20b"_s), kLoadMs);
    }

    void NeverWrittenReadsEmpty()
    {
        // With nothing written and nothing loaded the address is empty, which differs from the
        // blank address, a single space.
        BrowserPane pane(nullptr);
        QCOMPARE(pane.Address(), QString());
    }
};

QTEST_MAIN(TestBrowserPane)
#include "tst_browser_pane.moc"
