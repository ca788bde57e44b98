// Panes while another tab shows: the news and TV pages go when hidden (or later, or never, as the
// hidden page rule says) and load afresh on every visit, with the program's right-click menu on
// them, showing their last picture meanwhile; a film
// in the play pane plays on; the play pane's idle page waits for the play tab, which shows it right
// after start and after it went while hidden.

#include "browse/last_frame.h"
#include "flat_picture.h"
#include "page_click.h"
#include "page_script.h"
#include "program_fixture.h"
#include "program_test_main.h"
#include "right_click_popup.h"
#include "tests/support/change_runtime_settings.h"
#include "ui/browser_pane.h"
#include "ui/image_button.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPageTimeout = 20000;
const QString kNewsPath = u"/site/html/part/index17.html"_s;

// How far apart two pictures of one size are: the mean difference of their colour channels,
// 0 to 255, over a grid of their pixels.
double Distance(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    int count = 0;
    for (int y = 0; y < a.height(); y += 4) {
        for (int x = 0; x < a.width(); x += 4) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                + std::abs(qBlue(p) - qBlue(q));
            count += 3;
        }
    }
    return sum / count;
}

// The picture of the last paint of a label standing in the pane's place among its siblings.
class PaintsInPlace : public QObject {
public:
    explicit PaintsInPlace(QWidget* pane)
        : m_pane(pane)
    {
        qApp->installEventFilter(this);
    }
    ~PaintsInPlace() override { qApp->removeEventFilter(this); }
    QImage last;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* label = event->type() == QEvent::Paint ? qobject_cast<QLabel*>(watched) : nullptr;
        if (label && label->parentWidget() == m_pane->parentWidget()
            && label->geometry() == m_pane->geometry())
            last = label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        return false;
    }

private:
    QWidget* m_pane;
};
}

Q_DECLARE_METATYPE(HiddenPageRule)

class TestHiddenPanes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void PlayTabRightAfterStartShowsIdlePage();
    void NewsAndTvLoadAfreshOnEveryVisit_data();
    void NewsAndTvLoadAfreshOnEveryVisit();
    void EveryHiddenPageRuleShowsThePageOnRevisit_data();
    void EveryHiddenPageRuleShowsThePageOnRevisit();
    void LastPictureIsPaintedBeforeThePageComesBack_data();
    void LastPictureIsPaintedBeforeThePageComesBack();
    void FilmKeepsPlayingBehindAnotherTab();

private:
    BrowserPane* Pane(const QString& name) const { return m_window->Get<BrowserPane>(name); }
    void Click(const QString& tab)
    {
        QTest::mouseClick(m_window->Get<ImageButton>(tab), Qt::LeftButton);
    }
    // Right-clicks the pane's page and gives the name of the popup that opened (closing it).
    QString PageMenuOf(BrowserPane* pane);
    // Frames the film's video has shown so far: unlike its time, this grows across the clip's
    // loops.
    double FramesShown(BrowserPane* pane);

    ProgramFixture m_program;
    Form* m_window = nullptr;
};

void TestHiddenPanes::initTestCase()
{
    m_window = m_program.Start();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QApplication::setActiveWindow(m_window);
    QTRY_VERIFY_WITH_TIMEOUT(!Pane(u"主WEB窗口"_s)->page()->isLoading(), kPageTimeout);
}

QString TestHiddenPanes::PageMenuOf(BrowserPane* pane)
{
    QWidget* page = pane->focusProxy();
    if (!page)
        return u"<no page widget>"_s;
    return PopupOfRightClick(page, QPoint(300, 300));
}

double TestHiddenPanes::FramesShown(BrowserPane* pane)
{
    const auto frames = RunScriptAndWait(pane->page(),
        u"(v => v ? v.getVideoPlaybackQuality().totalVideoFrames : 0)(document.querySelector('video'))"_s,
        5000);
    // No answer in time reads as -1, which no count of frames is.
    return frames ? frames->toDouble() : -1;
}

void TestHiddenPanes::PlayTabRightAfterStartShowsIdlePage()
{
    BrowserPane* play = Pane(u"播放页"_s);
    // Given its idle page at start, and reading it back, before any page is loaded there.
    QVERIFY(play->Address().endsWith(u"/tv/kongxian.html"_s));
    QVERIFY(play->url().isEmpty());
    QSignalSpy loaded(play, &QWebEngineView::loadFinished);
    Click(u"播放"_s);
    QVERIFY(play->isVisible());
    QVERIFY(!m_window->Get<QWidget>(u"播放页图片"_s)->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, kPageTimeout);
    QVERIFY(play->url().toString().endsWith(u"/tv/kongxian.html"_s));
    QVERIFY(play->Address().endsWith(u"/tv/kongxian.html"_s));

    // Hidden, the idle page goes; the play tab shows it again, and never the placeholder.
    for (const QString& other : { u"电影"_s, u"资讯"_s }) {
        Click(other);
        QCOMPARE(play->page()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);
        QVERIFY(play->Address().endsWith(u"/tv/kongxian.html"_s));
        QSignalSpy again(play, &QWebEngineView::loadFinished);
        Click(u"播放"_s);
        QVERIFY(play->isVisible());
        QVERIFY(!m_window->Get<QWidget>(u"播放页图片"_s)->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(again.count() >= 1 && !play->page()->isLoading(), kPageTimeout);
        QCOMPARE(play->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        QVERIFY(play->url().toString().endsWith(u"/tv/kongxian.html"_s));
    }
    Click(u"电影"_s);
}

void TestHiddenPanes::NewsAndTvLoadAfreshOnEveryVisit_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("leaveBy");
    QTest::newRow("news, left for movies") << u"资讯"_s << u"电影资讯"_s << u"电影"_s;
    QTest::newRow("news, left for play") << u"资讯"_s << u"电影资讯"_s << u"播放"_s;
    QTest::newRow("TV, left for news") << u"电视"_s << u"网络电视"_s << u"资讯"_s;
    QTest::newRow("TV, left for movies") << u"电视"_s << u"网络电视"_s << u"电影"_s;
}

void TestHiddenPanes::NewsAndTvLoadAfreshOnEveryVisit()
{
    QFETCH(QString, tab);
    QFETCH(QString, pane);
    QFETCH(QString, leaveBy);
    BrowserPane* shown = Pane(pane);
    for (int visit = 0; visit < 2; ++visit) {
        m_program.server.ClearRequests();
        QSignalSpy loaded(shown, &QWebEngineView::loadFinished);
        Click(tab);
        // Back again, the pane shows the page as it was left until the new renderer has drawn.
        if (visit > 0) {
            QVERIFY(IsCoveredByLastFrame(shown));
            QVERIFY(!IsFlat(shown->grab().toImage()));
        }
        // And keeps showing it above the new page widget until the new page has loaded.
        bool blankWhileCovered = false;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const bool covered = IsCoveredByLastFrame(shown);
                if (visit > 0 && covered && IsFlat(shown->grab().toImage()))
                    blankWhileCovered = true;
                return loaded.count() >= 1 && !shown->page()->isLoading() && !covered;
            },
            kPageTimeout));
        QVERIFY(!blankWhileCovered);
        QCOMPARE(shown->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        if (tab == u"资讯"_s)
            QCOMPARE(m_program.server.Requests().count(kNewsPath), 1);
        // A page loaded again after its discard has a new page widget: it takes our menu too.
        if (visit > 0)
            QCOMPARE(PageMenuOf(shown), u"自定义右键"_s);

        // Left once its page has drawn, as a user leaves a page seen.
        QTRY_VERIFY_WITH_TIMEOUT(!IsFlat(shown->grab().toImage()), kPageTimeout);
        Click(leaveBy);
        QVERIFY(!shown->isVisible());
        QCOMPARE(shown->page()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);
        if (tab == u"电视"_s)
            QCOMPARE(shown->Address(), BrowserPane::BlankAddress());
    }
    Click(u"电影"_s);
}

void TestHiddenPanes::EveryHiddenPageRuleShowsThePageOnRevisit_data()
{
    using Kind = HiddenPageRule::Kind;
    using State = QWebEnginePage::LifecycleState;
    QTest::addColumn<HiddenPageRule>("rule");
    QTest::addColumn<State>("whileHidden"); // what the page comes to while hidden
    const auto rule = [](Kind kind, int afterMs, double pressureShare) {
        return HiddenPageRule { kind, std::chrono::milliseconds(afterMs), pressureShare };
    };
    QTest::newRow("kept") << rule(Kind::Keep, 0, 0.1) << State::Active;
    QTest::newRow("frozen") << rule(Kind::Freeze, 0, 0.1) << State::Frozen;
    QTest::newRow("discarded at once") << rule(Kind::Discard, 0, 0.1) << State::Discarded;
    QTest::newRow("discarded after a while") << rule(Kind::Discard, 300, 0.1) << State::Discarded;
    // No share of memory is below nothing, and every share is below more than all of it.
    QTest::newRow("memory to spare") << rule(Kind::DiscardUnderPressure, 0, 0.0) << State::Active;
    QTest::newRow("memory short, seen as hidden")
        << rule(Kind::DiscardUnderPressure, 0, 1.01) << State::Discarded;
    QTest::newRow("memory short, seen later")
        << rule(Kind::DiscardUnderPressure, 200, 1.01) << State::Discarded;
}

void TestHiddenPanes::EveryHiddenPageRuleShowsThePageOnRevisit()
{
    QFETCH(HiddenPageRule, rule);
    QFETCH(QWebEnginePage::LifecycleState, whileHidden);
    const HiddenPageRule before = CurrentRuntimeSettings().hiddenPages;
    ChangeRuntimeSettings([&](RuntimeSettings& s) { s.hiddenPages = rule; });
    for (const auto& [tab, name] :
        { std::pair { u"资讯"_s, u"电影资讯"_s }, std::pair { u"电视"_s, u"网络电视"_s } }) {
        BrowserPane* shown = Pane(name);
        for (int visit = 0; visit < 2; ++visit) {
            QSignalSpy loaded(shown, &QWebEngineView::loadFinished);
            Click(tab);
            QVERIFY(shown->isVisible());
            // Never a blank pane: the last picture until the page has loaded, then the page.
            bool blank = false;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const bool covered = IsCoveredByLastFrame(shown);
                    if (visit > 0 && covered && IsFlat(shown->grab().toImage()))
                        blank = true;
                    return loaded.count() >= 1 && !shown->page()->isLoading() && !covered;
                },
                kPageTimeout));
            QVERIFY2(!blank, qPrintable(tab));
            QCOMPARE(shown->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
            QTRY_VERIFY_WITH_TIMEOUT(!IsFlat(shown->grab().toImage()), kPageTimeout);
            if (visit > 0 && tab == u"资讯"_s)
                QCOMPARE(PageMenuOf(shown), u"自定义右键"_s);
            Click(u"电影"_s);
            QVERIFY(!shown->isVisible());
            QTRY_COMPARE_WITH_TIMEOUT(shown->page()->lifecycleState(), whileHidden, kPageTimeout);
        }
    }
    ChangeRuntimeSettings([&](RuntimeSettings& s) { s.hiddenPages = before; });
}

void TestHiddenPanes::LastPictureIsPaintedBeforeThePageComesBack_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("pane");
    QTest::newRow("news") << u"资讯"_s << u"电影资讯"_s;
    QTest::newRow("TV") << u"电视"_s << u"网络电视"_s;
}

// Bringing a discarded page back holds the window up for a while: its last picture must be
// painted in the pane's place before that starts, not after.
void TestHiddenPanes::LastPictureIsPaintedBeforeThePageComesBack()
{
    QFETCH(QString, tab);
    QFETCH(QString, pane);
    BrowserPane* shown = Pane(pane);
    QSignalSpy loaded(shown, &QWebEngineView::loadFinished);
    Click(tab);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1 && !shown->page()->isLoading()
            && !IsCoveredByLastFrame(shown) && !IsFlat(shown->grab().toImage()),
        kPageTimeout);
    const QImage left = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Click(u"电影"_s);
    QTRY_COMPARE_WITH_TIMEOUT(
        shown->page()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded, kPageTimeout);

    // What had been painted there at the first sign of the page coming back, from its load or
    // from being shown.
    PaintsInPlace paints(shown);
    QImage atComeback;
    bool cameBack = false;
    const auto look = [&] {
        if (!cameBack)
            atComeback = paints.last;
        cameBack = true;
    };
    const QMetaObject::Connection state = connect(shown->page(),
        &QWebEnginePage::lifecycleStateChanged, this, [&](QWebEnginePage::LifecycleState now) {
            if (now != QWebEnginePage::LifecycleState::Discarded)
                look();
        });
    const QMetaObject::Connection visible
        = connect(shown->page(), &QWebEnginePage::visibleChanged, this, [&](bool isVisible) {
              if (isVisible)
                  look();
          });
    QSignalSpy again(shown, &QWebEngineView::loadFinished);
    Click(tab);
    disconnect(state);
    disconnect(visible);
    QVERIFY(cameBack);
    // The page as it was left (kept as a JPEG: near it, not equal).
    QVERIFY(!atComeback.isNull());
    QVERIFY(!IsFlat(atComeback));
    QVERIFY2(
        Distance(atComeback, left) < 8, qPrintable(QString::number(Distance(atComeback, left))));
    QTRY_VERIFY_WITH_TIMEOUT(
        again.count() >= 1 && !shown->page()->isLoading() && !IsCoveredByLastFrame(shown),
        kPageTimeout);
    QCOMPARE(shown->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    Click(u"电影"_s);
}

void TestHiddenPanes::FilmKeepsPlayingBehindAnotherTab()
{
    BrowserPane* main = Pane(u"主WEB窗口"_s);
    QSignalSpy mainLoaded(main, &QWebEngineView::loadFinished);
    main->SetAddress(m_program.server.SiteAddress() + u"detail1/4.html"_s);
    QTRY_VERIFY_WITH_TIMEOUT(mainLoaded.count() >= 1, kPageTimeout);
    // The plain play page: its film is a <video> of the page itself, which this test counts in.
    QVERIFY(ClickElement(main, u"a[href*=\"video1/mp4/\"]"_s));
    BrowserPane* play = Pane(u"播放页"_s);
    QTRY_VERIFY_WITH_TIMEOUT(
        play->isVisible() && play->Address().contains(u"video1"_s), kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(FramesShown(play) > 5, kPageTimeout);

    // Hidden behind each other tab, the film plays on: its page is neither frozen nor discarded.
    for (const QString& other : { u"电影"_s, u"资讯"_s, u"电视"_s }) {
        Click(other);
        QVERIFY(!play->isVisible());
        QCOMPARE(play->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        const double before = FramesShown(play);
        QTRY_VERIFY_WITH_TIMEOUT(FramesShown(play) > before + 5, kPageTimeout);
        QVERIFY(!play->isVisible());
        Click(u"播放"_s);
        QVERIFY(play->isVisible());
        QVERIFY(play->Address().contains(u"video1"_s));
    }
}

TESSIK_PROGRAM_TEST_MAIN(TestHiddenPanes)
#include "tst_hidden_panes.moc"
