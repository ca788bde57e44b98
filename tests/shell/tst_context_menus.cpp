// The right-click menus of the real main window against the demo site: which menu each pane's
// page shows, that a right click alone changes no pane, and when the favourites item is offered.

#include "fixture_server.h"
#include "page_script.h"
#include "program_fixture.h"
#include "program_test_main.h"
#include "right_click_popup.h"
#include "ui/browser_pane.h"
#include "ui/external_link.h"
#include "ui/image_button.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPageTimeout = 20000;
const QString kNone = u"<none>"_s;

QString RunScript(QWebEnginePage* page, const QString& script)
{
    const auto value = RunScriptAndWait(page, script, kPageTimeout);
    return value ? value->toString() : u"<no answer>"_s;
}

// The centre of the page element, in the pane's coordinates; (-1, -1) when there is none.
QPoint ElementCentre(BrowserPane* pane, const QString& selector)
{
    const QString text = RunScript(pane->page(),
        uR"((() => { const e = document.querySelector('%1'); if (!e) return '';
            e.scrollIntoView({block: 'center'}); const r = e.getBoundingClientRect();
            return Math.round(r.left + r.width / 2) + ',' + Math.round(r.top + r.height / 2); })())"_s
            .arg(selector));
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return { -1, -1 };
    return { parts[0].toInt(), parts[1].toInt() };
}
}

class TestContextMenus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void EachPaneShowsItsOwnMenu_data();
    void EachPaneShowsItsOwnMenu();
    void RightReleaseOverAnItemChoosesNothing();
    void FavouritesItemFollowsTheAddressBeingLoaded_data();
    void FavouritesItemFollowsTheAddressBeingLoaded();

private:
    BrowserPane* Pane(const QString& name) const { return m_window->Get<BrowserPane>(name); }
    QAction* FavouritesItem() const { return m_window->MenuItem(u"自定义右键"_s, u"加入收藏"_s); }
    void ClickTab(const QString& tab)
    {
        QTest::mouseClick(m_window->Get<ImageButton>(tab), Qt::LeftButton);
    }
    bool LoadIn(const QString& pane, const QString& address);
    QString Site() const { return m_program.server.SiteAddress(); }

    ProgramFixture m_program;
    FixtureServer m_fixture;
    Form* m_window = nullptr;
};

void TestContextMenus::initTestCase()
{
    SetExternalLinkOpener([](const QUrl&) {});
    QVERIFY(m_fixture.Port() > 0);
    m_window = m_program.Start();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QApplication::setActiveWindow(m_window);
    QTRY_VERIFY_WITH_TIMEOUT(!Pane(u"主WEB窗口"_s)->page()->isLoading(), kPageTimeout);
}

void TestContextMenus::init() { ClickTab(u"电影"_s); }

bool TestContextMenus::LoadIn(const QString& pane, const QString& address)
{
    BrowserPane* p = Pane(pane);
    QSignalSpy loaded(p, &QWebEngineView::loadFinished);
    p->SetAddress(address);
    // A load stopped before may still report its end, as a failure: wait for this very page.
    return QTest::qWaitFor(
        [&] {
            const bool done = std::any_of(loaded.cbegin(), loaded.cend(),
                [](const QList<QVariant>& args) { return args.value(0).toBool(); });
            return done && p->url() == QUrl(address) && !p->page()->isLoading();
        },
        kPageTimeout);
}

void TestContextMenus::EachPaneShowsItsOwnMenu_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("menu");

    QTest::newRow("tv page") << u"电视"_s << u"网络电视"_s << u"自定义右键"_s;
    QTest::newRow("news page") << u"资讯"_s << u"电影资讯"_s << u"自定义右键"_s;
    // Its one item is hidden: nothing comes up, and nothing happens.
    QTest::newRow("play page") << u"播放"_s << u"播放页"_s << kNone;
    QTest::newRow("movies page") << u"电影"_s << u"主WEB窗口"_s << u"自定义右键"_s;
}

// Each pane's page is loaded after the main pane and the play pane have loaded theirs, so that
// any walk may have come first; a right click shows the pane's menu and leaves the film the user
// was reading in the hidden main pane.
void TestContextMenus::EachPaneShowsItsOwnMenu()
{
    QFETCH(QString, tab);
    QFETCH(QString, pane);
    QFETCH(QString, menu);

    const QString film = Site() + u"detail1/2.html"_s;
    QVERIFY(LoadIn(u"主WEB窗口"_s, film));
    QVERIFY(LoadIn(u"播放页"_s, Site() + u"video1/2.html"_s));
    BrowserPane* shownPane = Pane(pane);
    QSignalSpy loaded(shownPane, &QWebEngineView::loadFinished);
    ClickTab(tab);
    if (pane == u"网络电视"_s || pane == u"电影资讯"_s) {
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, kPageTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!shownPane->page()->isLoading(), kPageTimeout);
    }
    QVERIFY(shownPane->isVisible());
    QWidget* page = shownPane->focusProxy();
    QVERIFY(page);

    QCOMPARE(PopupOfRightClick(page, QPoint(400, 300), 3000), menu);
    QCOMPARE(Pane(u"主WEB窗口"_s)->Address(), film);
    QVERIFY(shownPane->isVisible());
    if (pane == u"播放页"_s)
        QCOMPARE(Pane(u"播放页"_s)->Address(), Site() + u"video1/2.html"_s);
}

// The press pops the menu up under the pointer; letting go of the button over an item is no
// choice of it.
void TestContextMenus::RightReleaseOverAnItemChoosesNothing()
{
    const QString film = Site() + u"detail1/3.html"_s;
    QVERIFY(LoadIn(u"主WEB窗口"_s, film));
    QWidget* page = Pane(u"主WEB窗口"_s)->focusProxy();
    QVERIFY(page);
    QAction* home = m_window->MenuItem(u"自定义右键"_s, u"返回主页"_s);
    QSignalSpy chosen(home, &QAction::triggered);
    bool released = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup && !released)
            return;
        if (!released) {
            released = true;
            const QPoint over = popup->actionGeometry(home).center();
            QTest::mouseMove(popup, over);
            QTest::mouseRelease(popup, Qt::RightButton, {}, over);
            return;
        }
        poll.stop();
        if (popup)
            popup->close();
    });
    poll.start();
    QTest::mousePress(page, Qt::RightButton, {}, QPoint(300, 300));
    QTRY_VERIFY_WITH_TIMEOUT(!poll.isActive(), 10000);
    QVERIFY(released);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(Pane(u"主WEB窗口"_s)->Address(), film);
}

void TestContextMenus::FavouritesItemFollowsTheAddressBeingLoaded_data()
{
    // how: "click SELECTOR" on the site's home page, "script ADDRESS", "back", "write ADDRESS",
    // "redirect"; while loading: the item is looked at while the page hangs in its load.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("whileLoading");

    QTest::newRow("link to a film page, while it loads") << u"click a.card"_s << true;
    QTest::newRow("link to a film's story page") << u"click #story"_s << false;
    QTest::newRow("location.href to a film page, while it loads") << u"click #pick"_s << true;
    QTest::newRow("location.href to a film's story page") << u"script detail/3.html"_s << false;
    QTest::newRow("history back to a film's story page") << u"back"_s << false;
    QTest::newRow("redirect to a film's story page") << u"redirect"_s << false;
    QTest::newRow("address written by the program, while it loads")
        << u"write detail/4.html"_s << true;
}

void TestContextMenus::FavouritesItemFollowsTheAddressBeingLoaded()
{
    QFETCH(QString, how);
    QFETCH(bool, whileLoading);

    BrowserPane* pane = Pane(u"主WEB窗口"_s);
    if (how == u"back"_s)
        QVERIFY(LoadIn(u"主WEB窗口"_s, Site() + u"detail/5.html"_s));
    QVERIFY(LoadIn(u"主WEB窗口"_s, Site()));
    // Once offered it stays for the run: each row starts from a run that has seen no film yet.
    FavouritesItem()->setVisible(false);

    QString target;
    if (how.startsWith(u"click "_s)) {
        target = RunScript(pane->page(),
            u"(() => { const e = document.querySelector('%1'); return e.dataset.target || e.href; })()"_s
                .arg(how.mid(6)));
    } else if (how.startsWith(u"script "_s) || how.startsWith(u"write "_s)) {
        target = Site() + how.section(u' ', 1);
    } else if (how == u"back"_s) {
        target = Site() + u"detail/5.html"_s;
    } else if (how == u"redirect"_s) {
        target = m_fixture.Address(u"/film/detail/9.html"_s);
        m_fixture.OnBody(u"/film/detail/9.html"_s, "<html><body>story</body></html>", "text/html");
        m_fixture.OnRedirect(u"/go"_s, target);
    }
    QVERIFY2(target.startsWith(u"http"_s), qPrintable(target));
    const QString path = QUrl(target).path();
    if (whileLoading)
        m_program.server.SetFault(path, DemoServer::Fault::Hang);

    QSignalSpy began(pane, &QWebEngineView::loadStarted);
    if (how.startsWith(u"click "_s)) {
        const QPoint at = ElementCentre(pane, how.mid(6));
        QVERIFY(at.x() >= 0);
        QTest::mouseClick(pane->focusProxy(), Qt::LeftButton, {}, at);
    } else if (how.startsWith(u"script "_s)) {
        pane->page()->runJavaScript(u"location.href = '%1'"_s.arg(target));
    } else if (how == u"back"_s) {
        pane->back();
    } else if (how == u"redirect"_s) {
        pane->SetAddress(m_fixture.Address(u"/go"_s));
    } else {
        pane->SetAddress(target);
    }

    if (whileLoading) {
        QTRY_VERIFY_WITH_TIMEOUT(began.count() >= 1, kPageTimeout);
        QVERIFY(FavouritesItem()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(m_program.server.Requests().contains(path), kPageTimeout);
        pane->stop();
        m_program.server.SetFault(path, DemoServer::Fault::None);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(
            pane->url() == QUrl(target) && !pane->page()->isLoading(), kPageTimeout);
        QVERIFY(FavouritesItem()->isVisible());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!pane->page()->isLoading(), kPageTimeout);
}

TESSIK_PROGRAM_TEST_MAIN(TestContextMenus)
#include "tst_context_menus.moc"
