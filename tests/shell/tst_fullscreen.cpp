// A page of the real main window goes fullscreen from its own button and comes back: the
// window, the pane's place, its stacking place and every pane and overlay as they were.

#include "browse/panes.h"
#include "fixture_server.h"
#include "page_script.h"
#include "program_fixture.h"
#include "program_test_main.h"
#include "shell/shortcuts.h"
#include "ui/browser_pane.h"
#include "ui/fullscreen.h"
#include "ui/window_loader.h"
#include "web_engine_setup.h"

#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPageTimeout = 20000;

// What must be the same before fullscreen and after it.
struct Snapshot {
    QRect window;
    QRect pane;
    qsizetype stackingPlace = -1;
    QStringList shown;
    bool operator==(const Snapshot&) const = default;
};

QVariant Evaluate(QWebEnginePage* page, const QString& script)
{
    return RunScriptAndWait(page, script, kPageTimeout).value_or(u"(no answer)"_s);
}

// A page that has only just loaded may not take input yet: press until it has seen a press.
bool PressFullscreenButton(BrowserPane* pane)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        QTest::mouseClick(pane->focusProxy(), Qt::LeftButton, {}, pane->rect().center());
        if (QTest::qWaitFor(
                [&] { return Evaluate(pane->page(), u"window.pressed === true"_s).toBool(); }, 500))
            return true;
    }
    return false;
}

bool PageIsFullscreen(QWebEnginePage* page)
{
    return Evaluate(page, u"document.fullscreenElement !== null"_s).toBool();
}
}

class TestFullscreen : public QObject {
    Q_OBJECT
public:
    // The program's test main makes the application first; the engine starts later, with the
    // first pane.
    TestFullscreen() { PrepareWebEngineTest(); }

private slots:
    void initTestCase();
    void PageGoesFullscreenAndBack_data();
    void PageGoesFullscreenAndBack();
    void SwitchAwayPutsThePaneBackHidden();

private:
    // Loads the button page in the pane and shows the pane in the active window.
    bool OpenButtonPage(BrowserPane* view, void (*showSwitch)());
    // Presses the button; the window that the pane then fills.
    QWidget* GoFullscreen(BrowserPane* view);
    Snapshot Take(BrowserPane* pane) const;
    // Page loads from either server; the remote texts' own downloads left out.
    qsizetype PageRequests() const
    {
        qsizetype count = m_pages.Requests().size();
        for (const QString& target : m_program.server.Requests())
            count += target.startsWith(u"/vistor/"_s) ? 0 : 1;
        return count;
    }

    FixtureServer m_pages;
    ProgramFixture m_program;
    Form* m_window = nullptr;
};

void TestFullscreen::initTestCase()
{
    QVERIFY(m_pages.Port() > 0);
    m_pages.OnBody(u"/full"_s,
        "<html><body style=\"margin:0\"><button id=\"full\" style=\"position:fixed;left:0;top:0;"
        "width:100%;height:100%\" "
        "onclick=\"window.pressed=true;document.documentElement.requestFullscreen()\">"
        "全屏</button></body></html>",
        "text/html; charset=utf-8");
    m_window = m_program.Start();
    QVERIFY(m_window);
    InstallShortcuts(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The loading mask is up until the main pane's first page has loaded.
    QTRY_VERIFY_WITH_TIMEOUT(!ControlVisible(m_window->Get<QWidget>(u"加载遮蔽"_s)), kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_window->Get<BrowserPane>(u"主WEB窗口"_s)->page()->isLoading(), kPageTimeout);
}

Snapshot TestFullscreen::Take(BrowserPane* pane) const
{
    Snapshot s { m_window->geometry(), pane->geometry(), m_window->children().indexOf(pane), {} };
    // Every control of the layout, a pane or overlay added there included.
    for (const ControlDef& c : BuiltInDefinition(u"main"_s).controls) {
        if (ControlVisible(m_window->Get<QWidget>(c.name)))
            s.shown << c.name;
    }
    return s;
}

void TestFullscreen::PageGoesFullscreenAndBack_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<bool>("byEscape");

    QTest::newRow("play pane, Esc") << u"播放页"_s << true;
    QTest::newRow("main pane, Esc") << u"主WEB窗口"_s << true;
    QTest::newRow("play pane, the page's own exit") << u"播放页"_s << false;
    QTest::newRow("main pane, the page's own exit") << u"主WEB窗口"_s << false;
}

bool TestFullscreen::OpenButtonPage(BrowserPane* view, void (*showSwitch)())
{
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    view->SetAddress(m_pages.Address(u"/full"_s));
    if (!QTest::qWaitFor(
            [&] { return loaded.count() >= 1 && !view->page()->isLoading(); }, kPageTimeout))
        return false;
    showSwitch();
    if (!QTest::qWaitFor([&] { return view->focusProxy() && view->focusProxy()->isVisible(); }))
        return false;
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window);
}

QWidget* TestFullscreen::GoFullscreen(BrowserPane* view)
{
    if (!PressFullscreenButton(view))
        return nullptr;
    if (!QTest::qWaitFor([&] { return FullscreenPane() == view; }, kPageTimeout))
        return nullptr;
    return view->window();
}

void TestFullscreen::PageGoesFullscreenAndBack()
{
    QFETCH(QString, pane);
    QFETCH(bool, byEscape);
    BrowserPane* view = m_window->Get<BrowserPane>(pane);
    QVERIFY(view);
    QVERIFY(OpenButtonPage(view, pane == u"播放页"_s ? ShowPlayPane : ShowMainPane));
    const Snapshot before = Take(view);
    QPointer<QWidget> screenWindow = GoFullscreen(view);
    QVERIFY(screenWindow);
    QVERIFY(screenWindow != m_window);
    QVERIFY(QTest::qWaitForWindowExposed(screenWindow));
    QTRY_COMPARE(screenWindow->geometry(), m_window->screen()->geometry());
    QTRY_COMPARE(view->geometry(), screenWindow->rect());
    QTRY_VERIFY_WITH_TIMEOUT(PageIsFullscreen(view->page()), kPageTimeout);

    // The shell's keys do nothing while the page fills the screen: no pane loads anything.
    const qsizetype requests = PageRequests();
    QTest::keyClick(screenWindow->windowHandle(), Qt::Key_F5);
    QTest::keyClick(screenWindow->windowHandle(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(FullscreenPane(), view);

    if (byEscape)
        QTest::keyClick(screenWindow->windowHandle(), Qt::Key_Escape);
    else
        Evaluate(view->page(), u"document.exitFullscreen(), true"_s);
    QTRY_COMPARE_WITH_TIMEOUT(FullscreenPane(), nullptr, kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!PageIsFullscreen(view->page()), kPageTimeout);
    QCOMPARE(view->window(), m_window);
    QTRY_COMPARE(Take(view).window, before.window);
    const Snapshot after = Take(view);
    QCOMPARE(after.pane, before.pane);
    QCOMPARE(after.stackingPlace, before.stackingPlace);
    QCOMPARE(after.shown.join(u' '), before.shown.join(u' '));
    QTRY_VERIFY(!screenWindow || !screenWindow->isVisible());
    QCOMPARE(PageRequests(), requests);
}

void TestFullscreen::SwitchAwayPutsThePaneBackHidden()
{
    BrowserPane* view = m_window->Get<BrowserPane>(u"主WEB窗口"_s);
    QVERIFY(OpenButtonPage(view, ShowMainPane));
    const Snapshot before = Take(view);
    QPointer<QWidget> screenWindow = GoFullscreen(view);
    QVERIFY(screenWindow);

    // A switch made meanwhile (a play link of the page, say) hides the pane that fills the screen.
    ShowTvPane();
    QCOMPARE(FullscreenPane(), nullptr);
    QCOMPARE(view->window(), m_window);
    QVERIFY(!ControlVisible(view));
    QVERIFY(ControlVisible(m_window->Get<QWidget>(u"网络电视"_s)));
    const Snapshot after = Take(view);
    QCOMPARE(after.pane, before.pane);
    QCOMPARE(after.stackingPlace, before.stackingPlace);
    QTRY_VERIFY_WITH_TIMEOUT(!PageIsFullscreen(view->page()), kPageTimeout);
    QTRY_VERIFY(!screenWindow || !screenWindow->isVisible());
    QTRY_COMPARE(m_window->geometry(), before.window);
}

TESSIK_PROGRAM_TEST_MAIN(TestFullscreen)
#include "tst_fullscreen.moc"
