// A right click on a browser pane with a loaded page: the hooked pane runs the program's routine,
// and neither the page nor the engine gets to show a menu of its own.
#include "fixture_server.h"
#include "page_script.h"
#include "ui/browser_pane.h"
#include "ui/menu_hook.h"
#include "web_engine_setup.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {
constexpr int kLoadMs = 15000;
int g_routineCalls = 0;
void DoNothingRoutine() { ++g_routineCalls; }

// The page counts the presses and menu requests that reach it.
const QByteArray kCountingPage = R"(<html><body style="margin:0">
<div style="width:100vw;height:100vh;background:#eee">page</div>
<script>
window.rightDowns = 0; window.leftDowns = 0; window.menuRequests = 0; window.painted = 0;
requestAnimationFrame(() => requestAnimationFrame(() => painted = 1));
document.addEventListener('mousedown', e => { if (e.button == 2) ++rightDowns; if (e.button == 0) ++leftDowns; });
document.addEventListener('contextmenu', () => ++menuRequests);
</script></body></html>)";

int PageCount(QWebEnginePage* page, const QString& name)
{
    const auto value = RunScriptAndWait(page, name, kLoadMs);
    return value ? value->toInt() : -1;
}
}

class TestMenuHookPane : public QObject {
    Q_OBJECT

private:
    FixtureServer m_server;

public:
    static void initMain() { PrepareWebEngineTest(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Port() > 0);
        m_server.OnBody(u"/counting"_s, kCountingPage, "text/html; charset=utf-8");
        // Keep the real pointer off the test windows.
        QCursor::setPos(QPoint(1279, 799));
    }

    void cleanupTestCase() { m_server.Stop(); }

    void RightClick_data()
    {
        QTest::addColumn<bool>("walkBeforeLoad");
        QTest::addColumn<bool>("walkAfterLoad");
        QTest::addColumn<Qt::ContextMenuPolicy>("policy");
        QTest::addColumn<int>("routineCalls");
        QTest::addColumn<bool>("pageSeesIt");

        QTest::newRow("hooked after the load, pane as the program makes it")
            << true << true << Qt::NoContextMenu << 1 << false;
        QTest::newRow("hooked after the load, engine menu allowed")
            << true << true << Qt::DefaultContextMenu << 1 << false;
        // The page's own widget is made by the load and takes the pane's hook as it shows.
        QTest::newRow("walked only before the load, engine menu allowed")
            << true << false << Qt::DefaultContextMenu << 1 << false;
        QTest::newRow("never walked, engine menu allowed")
            << false << false << Qt::DefaultContextMenu << 0 << true;
    }

    void RightClick()
    {
        QFETCH(bool, walkBeforeLoad);
        QFETCH(bool, walkAfterLoad);
        QFETCH(Qt::ContextMenuPolicy, policy);
        QFETCH(int, routineCalls);
        QFETCH(bool, pageSeesIt);

        g_routineCalls = 0;
        QWidget window;
        window.setGeometry(60, 60, 500, 400);
        auto* pane = new BrowserPane(&window);
        pane->setGeometry(0, 0, 500, 400);
        QCOMPARE(pane->contextMenuPolicy(), Qt::NoContextMenu);
        pane->setContextMenuPolicy(policy);
        if (walkBeforeLoad)
            InstallMenuHook(&window, DoNothingRoutine);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QSignalSpy finished(pane, &QWebEngineView::loadFinished);
        pane->SetAddress(m_server.Address(u"/counting"_s));
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 1, kLoadMs);
        QCOMPARE(finished.first().first().toBool(), true);
        // Until the page has drawn, the engine may not yet route input to it.
        QTRY_COMPARE_WITH_TIMEOUT(PageCount(pane->page(), u"painted"_s), 1, kLoadMs);
        if (walkAfterLoad)
            InstallMenuHook(&window, DoNothingRoutine);

        const QPoint at(250, 200);
        QWidget* target = window.childAt(at);
        QVERIFY(target);
        QCOMPARE(bool(FindHookRecord(target)), routineCalls == 1);

        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, at);
        QCOMPARE(g_routineCalls, routineCalls);
        if (pageSeesIt) {
            // Proves that the checks below would see the engine's menu: here it shows.
            QTRY_VERIFY_WITH_TIMEOUT(
                qobject_cast<QMenu*>(QApplication::activePopupWidget()), kLoadMs);
            QApplication::activePopupWidget()->close();
        }
        // A left click after it reaches the page: by then the right click has been dealt with.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        QTRY_COMPARE_WITH_TIMEOUT(PageCount(pane->page(), u"leftDowns"_s), 1, kLoadMs);
        QCOMPARE(PageCount(pane->page(), u"rightDowns"_s), pageSeesIt ? 1 : 0);
        QCOMPARE(PageCount(pane->page(), u"menuRequests"_s), pageSeesIt ? 1 : 0);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(g_routineCalls, routineCalls);
    }
};

QTEST_MAIN(TestMenuHookPane)
#include "tst_menu_hook_pane.moc"
