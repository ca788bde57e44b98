// The main window's keys act on the main pane also while the focus is inside a page, and
// whichever pane shows.

#include "browse/panes.h"
#include "fixture_server.h"
#include "program_fixture.h"
#include "program_test_main.h"
#include "shell/shortcuts.h"
#include "ui/browser_pane.h"
#include "ui/page_zoom.h"
#include "web_engine_setup.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPageTimeout = 20000;
// The page's text field takes the focus by itself, so the keys are pressed while a page has an
// input of its own for them.
const QByteArray kPage = "<html><body><input id=\"word\" autofocus></body></html>";
}

class TestShortcuts : public QObject {
    Q_OBJECT
public:
    TestShortcuts() { PrepareWebEngineTest(); }

private slots:
    void initTestCase();
    void KeysActOnTheMainPane_data();
    void KeysActOnTheMainPane();
    void ZoomKeysActOnThePaneUnderFocus_data();
    void ZoomKeysActOnThePaneUnderFocus();
    void PressedTabLeavesTheKeysWithItsPane_data();
    void PressedTabLeavesTheKeysWithItsPane();

private:
    BrowserPane* MainPane() const { return m_window->Get<BrowserPane>(u"主WEB窗口"_s); }
    void Load(const QString& path);
    // How often the server was asked for the path so far, over all rows. A reload leaves the
    // address as it was, so only this count shows it.
    qsizetype Requests(const QString& path) const { return m_pages.Requests().count(path); }

    FixtureServer m_pages;
    ProgramFixture m_program;
    // One window serves every row of every test, so each test sets pane, focus and zoom itself
    // before it presses a key.
    Form* m_window = nullptr;
};

void TestShortcuts::initTestCase()
{
    QVERIFY(m_pages.Port() > 0);
    for (const QString& path : { u"/first"_s, u"/second"_s })
        m_pages.OnBody(path, kPage, "text/html; charset=utf-8");
    m_window = m_program.Start();
    QVERIFY(m_window);
    InstallShortcuts(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Waits until the cover is gone, so that no row begins while the program is still starting.
    QTRY_VERIFY_WITH_TIMEOUT(!ControlVisible(m_window->Get<QWidget>(u"加载遮蔽"_s)), kPageTimeout);
}

// The spy exists before the address is set, so a quick loadFinished is not missed. The signal
// alone is not enough: the page must also have stopped loading before a key or the next Load
// follows.
void TestShortcuts::Load(const QString& path)
{
    QSignalSpy loaded(MainPane(), &QWebEngineView::loadFinished);
    MainPane()->SetAddress(m_pages.Address(path));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && !MainPane()->page()->isLoading(), kPageTimeout);
}

void TestShortcuts::KeysActOnTheMainPane_data()
{
    // The pane that shows and has the focus; expectedPath and reloads are about the main pane in
    // every row.
    QTest::addColumn<QString>("shownPane");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expectedPath");
    QTest::addColumn<bool>("reloads");

    // Each row starts on /second with /first behind it; going back first makes forward possible.
    QTest::newRow("F5 reloads") << u"主WEB窗口"_s << int(Qt::Key_F5) << u"/second"_s << true;
    QTest::newRow("Alt+Left goes back")
        << u"主WEB窗口"_s << int(Qt::Key_Left) << u"/first"_s << false;
    QTest::newRow("Alt+Right goes forward")
        << u"主WEB窗口"_s << int(Qt::Key_Right) << u"/second"_s << false;
    // The play pane has the focus here, yet it is the main pane that must reload or go back.
    QTest::newRow("F5 with the play pane shown")
        << u"播放页"_s << int(Qt::Key_F5) << u"/second"_s << true;
    QTest::newRow("Alt+Left with the play pane shown")
        << u"播放页"_s << int(Qt::Key_Left) << u"/first"_s << false;
}

void TestShortcuts::KeysActOnTheMainPane()
{
    QFETCH(QString, shownPane);
    QFETCH(int, key);
    QFETCH(QString, expectedPath);
    QFETCH(bool, reloads);
    Load(u"/first"_s);
    Load(u"/second"_s);
    if (key == Qt::Key_Right) {
        MainPane()->back();
        QTRY_COMPARE_WITH_TIMEOUT(MainPane()->url().path(), u"/first"_s, kPageTimeout);
        // Going back has to be complete, else the key would meet a page that is still loading.
        QTRY_VERIFY_WITH_TIMEOUT(!MainPane()->page()->isLoading(), kPageTimeout);
    }
    BrowserPane* shown = m_window->Get<BrowserPane>(shownPane);
    if (shown == MainPane())
        ShowMainPane();
    else
        ShowPlayPane();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // The focus inside the page shown, where the page's own widget takes the keys.
    shown->setFocus();
    QTRY_VERIFY(shown->focusProxy() && QApplication::focusWidget() == shown->focusProxy());

    // Taken just before the key, because the Load above and earlier rows have raised the count
    // already: after n requests a reload must make it n + 1.
    const qsizetype secondBefore = Requests(u"/second"_s);
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_F5 ? Qt::NoModifier : Qt::AltModifier;
    // Sent to the window and not to a widget, so Qt handles it like a real press, with shortcuts
    // tried before the focus widget.
    QTest::keyClick(m_window->windowHandle(), Qt::Key(key), modifiers);

    // For F5 this holds at once, as the path is /second before and after; there the request count
    // is the real check.
    QTRY_COMPARE_WITH_TIMEOUT(MainPane()->url().path(), expectedPath, kPageTimeout);
    if (reloads)
        QTRY_COMPARE_WITH_TIMEOUT(Requests(u"/second"_s), secondBefore + 1, kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!MainPane()->page()->isLoading(), kPageTimeout);
    // The key may act on a hidden main pane but must not bring it to the front.
    QVERIFY(ControlVisible(shown));
}

void TestShortcuts::ZoomKeysActOnThePaneUnderFocus_data()
{
    QTest::addColumn<QString>("shownPane");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expectedZoom");

    // An int to fit the column; the test turns it back into Qt::KeyboardModifiers.
    const int ctrl = Qt::ControlModifier;
    // From 100 one step in gives 110, and one step out gives 90.
    QTest::newRow("Ctrl+= in the main pane") << u"主WEB窗口"_s << int(Qt::Key_Equal) << ctrl << 110;
    QTest::newRow("Ctrl+Shift+= (+) in the main pane")
        << u"主WEB窗口"_s << int(Qt::Key_Plus) << int(ctrl | Qt::ShiftModifier) << 110;
    QTest::newRow("Ctrl+- in the main pane") << u"主WEB窗口"_s << int(Qt::Key_Minus) << ctrl << 90;
    QTest::newRow("Ctrl+0 in the main pane") << u"主WEB窗口"_s << int(Qt::Key_0) << ctrl << 100;
    QTest::newRow("Ctrl+= in the play pane") << u"播放页"_s << int(Qt::Key_Equal) << ctrl << 110;
    QTest::newRow("Ctrl+- in the play pane") << u"播放页"_s << int(Qt::Key_Minus) << ctrl << 90;
}

void TestShortcuts::ZoomKeysActOnThePaneUnderFocus()
{
    QFETCH(QString, shownPane);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expectedZoom);
    Load(u"/first"_s);
    BrowserPane* shown = m_window->Get<BrowserPane>(shownPane);
    // The pane without the focus, watched to see that its zoom stays put.
    BrowserPane* other = shown == MainPane() ? m_window->Get<BrowserPane>(u"播放页"_s) : MainPane();
    // Each row starts from 125 % on the pane shown (so Ctrl+0 has something to undo) and 100 %
    // on the other.
    ZoomPane(other, ZoomChange::Reset);
    ZoomPane(shown, ZoomChange::Reset);
    // Only the Ctrl+0 row steps in first, 100 to 110 to 125. The other rows press their key at
    // 100.
    if (key == Qt::Key_0) {
        ZoomPane(shown, ZoomChange::In);
        ZoomPane(shown, ZoomChange::In);
    }
    if (shown == MainPane())
        ShowMainPane();
    else
        ShowPlayPane();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    shown->setFocus();
    QTRY_VERIFY(shown->focusProxy() && QApplication::focusWidget() == shown->focusProxy());

    QTest::keyClick(m_window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QTRY_COMPARE(PaneZoom(shown), expectedZoom);
    // Unlike F5 and Alt+Left, the zoom keys follow the focus, so the other pane must still be at
    // 100.
    QCOMPARE(PaneZoom(other), 100);
    // Leaves the pane at 100 for later tests. A failed check above returns before this line, which
    // is why the row also resets both panes at its start.
    ZoomPane(shown, ZoomChange::Reset);
}

TESSIK_PROGRAM_TEST_MAIN(TestShortcuts)
void TestShortcuts::PressedTabLeavesTheKeysWithItsPane_data()
{
    // The tab to press, and the pane that has to show and hold the focus afterwards.
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("pane");
    QTest::newRow("play tab") << u"播放"_s << u"播放页"_s;
    QTest::newRow("movies tab") << u"电影"_s << u"主WEB窗口"_s;
    QTest::newRow("TV tab") << u"电视"_s << u"网络电视"_s;
    QTest::newRow("news tab") << u"资讯"_s << u"电影资讯"_s;
}

// A tab pressed from the keyboard is disabled by the switch it makes: the keys go to the pane it
// shows (so Space then acts on the film or page), not to the next tab in the window's chain.
void TestShortcuts::PressedTabLeavesTheKeysWithItsPane()
{
    QFETCH(QString, tab);
    QFETCH(QString, pane);
    // Starts on a pane other than the tab's own, so that the press really switches: the TV row
    // comes from the main pane, the others from the TV pane.
    if (tab == u"电视"_s)
        ShowMainPane();
    else
        ShowTvPane();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QWidget* button = m_window->Get<QWidget>(tab);
    button->setFocus(Qt::TabFocusReason);
    // Space goes to whatever has the focus, so the tab must have it before the key is sent.
    QTRY_COMPARE(QApplication::focusWidget(), button);

    QTest::keyClick(m_window->windowHandle(), Qt::Key_Space);

    BrowserPane* shown = m_window->Get<BrowserPane>(pane);
    QTRY_VERIFY(ControlVisible(shown));
    // The focus may lie on the pane itself or on a widget inside it, such as the one a web view
    // passes its focus to. On failure the message names the widget that has it instead.
    QTRY_VERIFY2(QApplication::focusWidget()
            && (QApplication::focusWidget() == shown
                || shown->isAncestorOf(QApplication::focusWidget())),
        qPrintable(
            QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : u"none"_s));
}

#include "tst_shortcuts.moc"
