// The program's real main window against the demo server: start-up, tabs, the remote lines,
// search, the right-click menu, navigation and new-window links.

#include "browse/search.h"
#include "page_click.h"
#include "program_fixture.h"
#include "program_test_main.h"
#include "remote/gbk.h"
#include "right_click_popup.h"
#include "ui/browser_pane.h"
#include "ui/edit_box.h"
#include "ui/external_link.h"
#include "ui/image_button.h"
#include "ui/labels.h"
#include "ui/window_loader.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPageTimeout = 20000;

// Types as a user would: keys for ASCII, the input method's commits for Chinese.
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

// The query's word as the site decodes it: percent-decoding, then GBK.
QString SearchWordOf(const QString& target)
{
    const qsizetype at = target.indexOf(u"searchword="_s);
    return at < 0 ? QString()
                  : DecodeGbk(QByteArray::fromPercentEncoding(target.mid(at + 11).toLatin1()));
}
}

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void StartsInOrder();
    void AnnouncementAndTipsCycle();
    void TabsFollowTheStateTable_data();
    void TabsFollowTheStateTable();
    void SearchSendsTheWordAsTyped();
    void RightClickOnPageShowsOwnMenu();
    void NavigationActsOnHiddenMainPane();
    void NewWindowLinks_data();
    void NewWindowLinks();
    void LoadingMaskFollowsMainPaneLoads();
    void StatementAndMinimise();

private:
    BrowserPane* Pane(const QString& name) const { return m_window->Get<BrowserPane>(name); }
    bool Shown(const QString& name) const { return ControlVisible(m_window->Get<QWidget>(name)); }
    void WaitForMainPage();
    // The first control of the layout that is not as a tab's state says, else empty: those named
    // shown are shown, those named hidden are hidden, the other panes and picture boxes hidden,
    // the rest as the layout starts them, the loading mask aside; and only the named tab button
    // is disabled.
    QString StateFault(
        const QStringList& shown, const QStringList& hidden, const QString& disabledTab) const;
    void LoadInMainPane(const QString& address);
    ProgramFixture m_program;
    Form* m_window = nullptr;
    QList<QUrl> m_external;
};

void TestStartup::initTestCase()
{
    SetExternalLinkOpener([this](const QUrl& url) { m_external << url; });
    m_window = m_program.Start();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // With no window manager nothing activates windows, and focus changes need an active one.
    QApplication::setActiveWindow(m_window);
}

QString TestStartup::StateFault(
    const QStringList& shown, const QStringList& hidden, const QString& disabledTab) const
{
    // Read from the layout, so that a pane or a tab added there is checked here too.
    for (const ControlDef& c : BuiltInDefinition(u"main"_s).controls) {
        if (c.name == u"加载遮蔽"_s)
            continue;
        const bool pane = c.kind == u"browser pane"_s || c.kind == u"picture box"_s;
        const bool expected
            = shown.contains(c.name) || (!hidden.contains(c.name) && !pane && c.visible);
        if (Shown(c.name) != expected)
            return c.name + (expected ? u" hidden"_s : u" shown"_s);
        if (c.kind == u"image button"_s
            && m_window->Get<ImageButton>(c.name)->Disabled() != (c.name == disabledTab))
            return c.name + (c.name == disabledTab ? u" enabled"_s : u" disabled"_s);
    }
    return {};
}

void TestStartup::WaitForMainPage()
{
    QTRY_VERIFY_WITH_TIMEOUT(!Pane(u"主WEB窗口"_s)->page()->isLoading(), kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!Shown(u"加载遮蔽"_s), kPageTimeout);
}

void TestStartup::LoadInMainPane(const QString& address)
{
    BrowserPane* pane = Pane(u"主WEB窗口"_s);
    QSignalSpy loaded(pane, &QWebEngineView::loadFinished);
    pane->SetAddress(address);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, kPageTimeout);
    WaitForMainPage();
}

void TestStartup::StartsInOrder()
{
    const QString site = m_program.server.SiteAddress();
    QCOMPARE(Pane(u"主WEB窗口"_s)->Address().left(site.size()), site);
    WaitForMainPage();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_program.server.Requests().contains(u"/vistor/bangzhutishi.txt"_s), kPageTimeout);
    QTRY_VERIFY(m_program.server.Requests().contains(u"/vistor/gonggao.txt"_s));
    const QStringList requests = m_program.server.Requests();
    QCOMPARE(requests.value(0), u"/vistor/wangzhi.txt"_s);
    QVERIFY(requests.contains(u"/site/"_s));
    QCOMPARE(requests.count(u"/vistor/wangzhi.txt"_s), 1);

    // The movies tab's state.
    const QString fault = StateFault({ u"主WEB窗口"_s, u"公告"_s }, {}, u"电影"_s);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(Pane(u"播放页"_s)->Address().endsWith(u"/tv/kongxian.html"_s));
}

void TestStartup::AnnouncementAndTipsCycle()
{
    auto* announcement = m_window->Get<LinkLabel>(u"公告"_s);
    auto* tips = m_window->Get<TransparentLabel>(u"帮助提示"_s);
    m_program.server.SetText(u"/vistor/gonggao.txt"_s,
        EncodeGbk(u"第一条@@http://127.0.0.1:1/a!!第二条@@http://127.0.0.1:1/b"_s));
    m_program.server.SetText(u"/vistor/bangzhutishi.txt"_s, EncodeGbk(u"甲@乙"_s));
    // The next pass picks up the changed texts; each entry shows in turn, then the first again.
    QTRY_COMPARE_WITH_TIMEOUT(announcement->Caption(), u"公告：第一条"_s, 10000);
    QTRY_COMPARE(announcement->LinkTarget(), u"http://127.0.0.1:1/a"_s);
    QTRY_COMPARE_WITH_TIMEOUT(announcement->Caption(), u"公告：第二条"_s, 5000);
    QTRY_COMPARE(announcement->LinkTarget(), u"http://127.0.0.1:1/b"_s);
    QTRY_COMPARE_WITH_TIMEOUT(announcement->Caption(), u"公告：第一条"_s, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(tips->Caption(), u"小提示：甲"_s, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(tips->Caption(), u"小提示：乙"_s, 5000);

    // A server that stops publishing shows the failure line and keeps asking.
    m_program.server.SetFault(u"/vistor/gonggao.txt"_s, DemoServer::Fault::NotFound);
    QTRY_COMPARE_WITH_TIMEOUT(
        announcement->Caption(), u"公告获取失败，请点此登录官方论坛查看 "_s, 10000);
    QTRY_COMPARE(announcement->LinkTarget(), m_program.server.BaseAddress() + u"/bbs/"_s);
    m_program.server.SetFault(u"/vistor/gonggao.txt"_s, DemoServer::Fault::None);
    QTRY_COMPARE_WITH_TIMEOUT(announcement->Caption(), u"公告：第一条"_s, 10000);
}

void TestStartup::TabsFollowTheStateTable_data()
{
    // After clicking the tab: the controls it shows, those shown at start that it hides, and the
    // one disabled tab button. Every other control of the layout is as it was at start, except
    // that panes and picture boxes are hidden; the loading mask is left out, as the switches do
    // not write it.
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("disabledTab");
    const QStringList announcement { u"公告"_s };
    QTest::newRow("tv") << u"电视"_s << QStringList { u"网络电视"_s, u"网络电视列表提示"_s }
                        << announcement << u"电视"_s;
    QTest::newRow("news") << u"资讯"_s << QStringList { u"电影资讯"_s } << announcement
                          << u"资讯"_s;
    QTest::newRow("movies") << u"电影"_s << QStringList { u"主WEB窗口"_s, u"公告"_s }
                            << QStringList {} << u"电影"_s;
    QTest::newRow("play with the idle page")
        << u"播放"_s << QStringList { u"播放页"_s, u"播放遮蔽"_s } << announcement << u"播放"_s;
    QTest::newRow("tv after play")
        << u"电视"_s << QStringList { u"网络电视"_s, u"网络电视列表提示"_s } << announcement
        << u"电视"_s;
    QTest::newRow("play with no film")
        << u"播放 blank"_s << QStringList { u"播放页"_s, u"播放遮蔽"_s, u"播放页图片"_s }
        << announcement << u"播放"_s;
    QTest::newRow("movies again") << u"电影"_s << QStringList { u"主WEB窗口"_s, u"公告"_s }
                                  << QStringList {} << u"电影"_s;
}

void TestStartup::TabsFollowTheStateTable()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(QString, disabledTab);
    WaitForMainPage();
    const bool leavingTv = Shown(u"网络电视"_s);
    if (tab.endsWith(u" blank"_s)) {
        Pane(u"播放页"_s)->SetAddress(BrowserPane::BlankAddress());
        tab.chop(6);
    }
    auto* button = m_window->Get<ImageButton>(tab);
    QTest::mouseClick(button, Qt::LeftButton);

    const QString fault = StateFault(shown, hidden, disabledTab);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    if (tab == u"电视"_s)
        QVERIFY(Pane(u"网络电视"_s)->Address().endsWith(u"/tv/tv.htm"_s));
    else if (leavingTv)
        QCOMPARE(Pane(u"网络电视"_s)->Address(), BrowserPane::BlankAddress());
    if (tab == u"资讯"_s)
        QCOMPARE(Pane(u"电影资讯"_s)->Address(),
            m_program.server.SiteAddress() + u"html/part/index17.html"_s);
    // A disabled tab ignores the mouse: clicking it again changes nothing.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->Disabled());
}

void TestStartup::SearchSendsTheWordAsTyped()
{
    auto* box = m_window->Get<EditBox>(u"搜索框"_s);
    QApplication::setActiveWindow(m_window);
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(box->text(), QString());
    QCOMPARE(box->TextColour(), QColor(0, 0, 0));
    const QString word = u"你好 & more"_s;
    TypeText(box, word);
    m_program.server.ClearRequests();
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_program.server.Requests().filter(u"search.asp"_s).isEmpty(), kPageTimeout);
    QCOMPARE(SearchWordOf(m_program.server.Requests().filter(u"search.asp"_s).first()), word);
    QVERIFY(Shown(u"主WEB窗口"_s));
    // The site's result page names the word it searched for.
    WaitForMainPage();
    QString heading;
    Pane(u"主WEB窗口"_s)
        ->page()
        ->runJavaScript(u"document.getElementById('word').textContent"_s,
            [&](const QVariant& v) { heading = v.toString(); });
    QTRY_COMPARE_WITH_TIMEOUT(heading, word, kPageTimeout);

    // Losing the focus puts the grey placeholder back over the typed word.
    m_window->Get<ImageButton>(u"电视"_s)->setFocusPolicy(Qt::StrongFocus);
    m_window->Get<ImageButton>(u"电视"_s)->setFocus();
    QTRY_COMPARE(box->text(), QString::fromUtf16(kSearchPlaceholder));
    QCOMPARE(box->TextColour(), QColor(128, 128, 128));
    m_window->Get<ImageButton>(u"电视"_s)->setFocusPolicy(Qt::NoFocus);
}

void TestStartup::RightClickOnPageShowsOwnMenu()
{
    QTest::mouseClick(m_window->Get<ImageButton>(u"电影"_s), Qt::LeftButton);
    BrowserPane* pane = Pane(u"主WEB窗口"_s);
    LoadInMainPane(m_program.server.SiteAddress() + u"detail1/1.html"_s);
    QWidget* page = pane->focusProxy();
    QVERIFY(page);
    QCOMPARE(PopupOfRightClick(page, QPoint(300, 300)), u"自定义右键"_s);
    QVERIFY(m_window->MenuItem(u"自定义右键"_s, u"加入收藏"_s)->isVisible());

    // The search box and the window's background show the same menu, not their own.
    auto* box = m_window->Get<EditBox>(u"搜索框"_s);
    QCOMPARE(PopupOfRightClick(box, box->rect().center()), u"自定义右键"_s);
    QCOMPARE(
        PopupOfRightClick(m_window->Get<QWidget>(u"顶部"_s), QPoint(600, 10)), u"自定义右键"_s);
}

void TestStartup::NavigationActsOnHiddenMainPane()
{
    BrowserPane* pane = Pane(u"主WEB窗口"_s);
    const QString site = m_program.server.SiteAddress();
    QTest::mouseClick(m_window->Get<ImageButton>(u"电影"_s), Qt::LeftButton);
    LoadInMainPane(site + u"detail1/2.html"_s);
    LoadInMainPane(site + u"detail1/3.html"_s);
    QTest::mouseClick(m_window->Get<ImageButton>(u"电视"_s), Qt::LeftButton);

    m_window->MenuItem(u"自定义右键"_s, u"后退"_s)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(pane->Address().endsWith(u"detail1/2.html"_s), kPageTimeout);
    m_window->MenuItem(u"自定义右键"_s, u"前进"_s)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(pane->Address().endsWith(u"detail1/3.html"_s), kPageTimeout);
    QVERIFY(Shown(u"网络电视"_s));
    QVERIFY(!Shown(u"主WEB窗口"_s));

    m_window->MenuItem(u"自定义右键"_s, u"返回主页"_s)->trigger();
    QCOMPARE(pane->Address(), site);
    QVERIFY(Shown(u"主WEB窗口"_s));
    QCOMPARE(Pane(u"网络电视"_s)->Address(), BrowserPane::BlankAddress());
}

void TestStartup::NewWindowLinks_data()
{
    QTest::addColumn<QString>("link"); // relative to the site, or a whole address
    QTest::addColumn<QString>("expect"); // "play", "main" or "outside"
    QTest::newRow("site play link") << u"video1/4.html"_s << u"play"_s;
    QTest::newRow("other site link") << u"detail1/5.html"_s << u"main"_s;
    QTest::newRow("outside link") << u"http://outside.invalid/page"_s << u"outside"_s;
}

void TestStartup::NewWindowLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, expect);
    const QString site = m_program.server.SiteAddress();
    const QString address = link.startsWith(u"http"_s) ? link : site + link;
    BrowserPane* main = Pane(u"主WEB窗口"_s);
    QTest::mouseClick(m_window->Get<ImageButton>(u"电影"_s), Qt::LeftButton);
    LoadInMainPane(site);
    m_external.clear();
    const auto windowsBefore = QApplication::topLevelWidgets();
    QVERIFY(ClickNewWindowLink(main, address));
    if (expect == u"play"_s) {
        QTRY_VERIFY_WITH_TIMEOUT(Shown(u"播放页"_s), kPageTimeout);
        QCOMPARE(Pane(u"播放页"_s)->Address(), address);
        QVERIFY(!Shown(u"主WEB窗口"_s));
        QCOMPARE(main->Address(), site); // the main pane keeps its page for the movies tab
    } else if (expect == u"main"_s) {
        QTRY_COMPARE_WITH_TIMEOUT(main->Address(), address, kPageTimeout);
        QVERIFY(Shown(u"主WEB窗口"_s));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(m_external.size(), 1, kPageTimeout);
        QCOMPARE(m_external.first(), QUrl(address));
        QCOMPARE(main->Address(), site);
    }
    // No window of the engine's own ever opens.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(windowsBefore.contains(w) || !w->isVisible(), w->metaObject()->className());
}

void TestStartup::LoadingMaskFollowsMainPaneLoads()
{
    QTest::mouseClick(m_window->Get<ImageButton>(u"电视"_s), Qt::LeftButton);
    QVERIFY(!Shown(u"公告"_s));
    const QString site = m_program.server.SiteAddress();
    m_program.server.SetFault(u"/site/detail1/7.html"_s, DemoServer::Fault::Hang);
    Pane(u"主WEB窗口"_s)->SetAddress(site + u"detail1/7.html"_s);
    QTRY_VERIFY_WITH_TIMEOUT(Shown(u"加载遮蔽"_s), kPageTimeout);
    QVERIFY(Shown(u"网络电视"_s)); // the TV tab stays in view under a hidden pane's load
    m_program.server.SetFault(u"/site/detail1/7.html"_s, DemoServer::Fault::None);
    LoadInMainPane(site + u"detail1/8.html"_s);
    QVERIFY(!Shown(u"加载遮蔽"_s));
    QVERIFY(Shown(u"公告"_s)); // a finished main-pane page brings the announcement line back
    QVERIFY(Shown(u"网络电视"_s));
}

void TestStartup::StatementAndMinimise()
{
    // The contact address the program was given, as main() gives it the build's.
    const QString contact = u"rights@127.0.0.1"_s;
    ChangeRuntimeSettings([&](RuntimeSettings& s) { s.contactAddress = contact; });
    QString title, text;
    int buttons = 0;
    // Bound to this scope: a box that never opens leaves nothing to run after the test.
    QObject answerScope;
    QTimer::singleShot(300, &answerScope, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            buttons = box->buttons().size();
            box->accept();
        }
    });
    QTest::mousePress(m_window->Get<QWidget>(u"版权申明"_s), Qt::LeftButton);
    QCOMPARE(title, u"版权申明"_s);
    QCOMPARE(buttons, 1);
    QVERIFY(text.endsWith(contact));

    // The press alone minimises, before any release.
    QTest::mousePress(m_window->Get<QWidget>(u"最小化"_s), Qt::LeftButton);
    QVERIFY(m_window->windowState() & Qt::WindowMinimized);
    QTest::mouseRelease(m_window->Get<QWidget>(u"最小化"_s), Qt::LeftButton);
    m_window->showNormal();
}

TESSIK_PROGRAM_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
