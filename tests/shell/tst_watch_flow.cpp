// Browsing records itself: a user's way through the demo site in the real main window, with the
// history and favourites panels open.

#include "demo_site.h"
#include "library/current_page_title.h"
#include "page_click.h"
#include "program_fixture.h"
#include "program_test_main.h"
#include "ui/browser_pane.h"
#include "ui/image_button.h"
#include "ui/list_box.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPageTimeout = 20000;

QString FilmName(int number) { return QString::fromStdString(DemoFilmNumbered(number)->name); }

QStringList Entries(Form* panel, const QString& list)
{
    QStringList entries;
    if (auto* box = panel ? panel->Get<ListBox>(list) : nullptr) {
        for (int i = 0; i < box->ItemCount(); ++i)
            entries << box->ItemText(i);
    }
    return entries;
}
}

class TestWatchFlow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void FilmPagesGoToTheTopOfTheHistory();
    void PlayLinkPlaysInThePlayPane();
    void FavouritesAddAndRefusal();

private:
    void Load(const QString& relative);
    BrowserPane* Pane(const QString& name) const { return m_window->Get<BrowserPane>(name); }
    ProgramFixture m_program;
    Form* m_window = nullptr;
};

void TestWatchFlow::initTestCase()
{
    m_window = m_program.Start();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY_WITH_TIMEOUT(!Pane(u"主WEB窗口"_s)->page()->isLoading(), kPageTimeout);
}

void TestWatchFlow::Load(const QString& relative)
{
    BrowserPane* pane = Pane(u"主WEB窗口"_s);
    QSignalSpy loaded(pane, &QWebEngineView::loadFinished);
    pane->SetAddress(m_program.server.SiteAddress() + relative);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, kPageTimeout);
}

void TestWatchFlow::FilmPagesGoToTheTopOfTheHistory()
{
    QTest::mouseClick(m_window->Get<ImageButton>(u"图形按钮1"_s), Qt::LeftButton);
    Form* panel = FindWindow(u"history panel"_s);
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(Entries(panel, u"历史记录列表框"_s), QStringList { u"您还没有任何查看电影"_s });
    QCOMPARE(panel->pos(), m_window->pos() + QPoint(m_window->width(), 0));

    // Titles come from the demo films' GBK pages.
    Load(u"detail1/1.html"_s);
    QTRY_COMPARE_WITH_TIMEOUT(
        Entries(panel, u"历史记录列表框"_s), QStringList { FilmName(1) }, kPageTimeout);
    Load(u"detail1/2.html"_s);
    QTRY_COMPARE_WITH_TIMEOUT(
        Entries(panel, u"历史记录列表框"_s).value(0), FilmName(2), kPageTimeout);
    // A page of the site that is no film page leaves the history alone.
    Load(u"detail/3.html"_s);
    Load(u"detail1/1.html"_s);
    QTRY_COMPARE_WITH_TIMEOUT(Entries(panel, u"历史记录列表框"_s),
        QStringList({ FilmName(1), FilmName(2) }), kPageTimeout);
    QTRY_COMPARE(CurrentPageTitle(), FilmName(1));

    // Double-clicking an entry opens it in the main pane, from any tab.
    QTest::mouseClick(m_window->Get<ImageButton>(u"电视"_s), Qt::LeftButton);
    auto* list = panel->Get<ListBox>(u"历史记录列表框"_s);
    const QRect second = list->ItemRect(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(Pane(u"主WEB窗口"_s)->Address(), m_program.server.SiteAddress() + u"detail1/2.html"_s);
    QVERIFY(ControlVisible(Pane(u"主WEB窗口"_s)));

    // The panel follows the main window when it moves.
    m_window->move(m_window->pos() + QPoint(40, 30));
    QTRY_COMPARE(panel->pos(), m_window->pos() + QPoint(m_window->width(), 0));
}

void TestWatchFlow::PlayLinkPlaysInThePlayPane()
{
    Load(u"detail1/4.html"_s);
    // The film page's play link opens a new window; the program plays it in the play pane. The
    // plain page's film is a <video> of the page itself, which this test reads.
    QVERIFY(ClickElement(Pane(u"主WEB窗口"_s), u"a[href*=\"video1/mp4/\"]"_s));
    BrowserPane* play = Pane(u"播放页"_s);
    QTRY_VERIFY_WITH_TIMEOUT(ControlVisible(play), kPageTimeout);
    QVERIFY(play->Address().contains(u"video1"_s));
    QVERIFY(m_window->Get<ImageButton>(u"播放"_s)->Disabled());
    double playedSeconds = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            play->page()->runJavaScript(
                u"(document.querySelector('video') || {}).currentTime || 0"_s,
                [&](const QVariant& v) { playedSeconds = v.toDouble(); });
            return playedSeconds > 0.2;
        }(),
        kPageTimeout);
}

void TestWatchFlow::FavouritesAddAndRefusal()
{
    QTest::mouseClick(m_window->Get<ImageButton>(u"电影"_s), Qt::LeftButton);
    Load(u"detail1/5.html"_s);
    QTRY_COMPARE_WITH_TIMEOUT(CurrentPageTitle(), FilmName(5), kPageTimeout);
    QTest::mouseClick(m_window->Get<ImageButton>(u"收藏"_s), Qt::LeftButton);
    Form* panel = FindWindow(u"favourites panel"_s);
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(Entries(panel, u"我的收藏列表框"_s), QStringList { u"您还没有任何收藏"_s });

    QAction* add = m_window->MenuItem(u"自定义右键"_s, u"加入收藏"_s);
    QVERIFY(add->isVisible());
    add->trigger();
    QCOMPARE(Entries(panel, u"我的收藏列表框"_s), QStringList { FilmName(5) });

    QString refusal, title;
    // Bound to this scope: a box that never opens leaves nothing to run after the test.
    QObject answerScope;
    QTimer::singleShot(300, &answerScope, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            refusal = box->text();
            title = box->windowTitle();
            box->accept();
        }
    });
    add->trigger();
    QCOMPARE(refusal, u"对不起，该片您已经收藏过了"_s);
    QCOMPARE(title, u"Tessik"_s);
    QCOMPARE(Entries(panel, u"我的收藏列表框"_s), QStringList { FilmName(5) });
}

TESSIK_PROGRAM_TEST_MAIN(TestWatchFlow)
#include "tst_watch_flow.moc"
