// The mini player on the real main window: the play pane's film moves into a small window above
// the others, alone and still playing (no reload), Space and the player pause it, and it goes
// back into the play pane; its place is kept for next time, unless that place is gone.

#include "browse/main_window_controls.h"
#include "browse/panes.h"
#include "fixture_server.h"
#include "media/current_video.h"
#include "media/page_video.h"
#include "page_script.h"
#include "program_fixture.h"
#include "program_test_main.h"
#include "shell/mini_player.h"
#include "shell/player.h"
#include "ui/browser_pane.h"
#include "ui/user_settings.h"
#include "web_engine_setup.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {
// Runs every test against one main window that `initTestCase` starts once, with `PlayFilm`
// bringing the film to a playing state and `Open` pressing the key on top of that. The tests share
// the page in the play pane: it counts its own loads and played seconds, and the helpers read
// these back by script to tell a moved page from a reloaded one. What the user would see is judged
// from screen grabs, and the window manager's view of the window from its X11 properties.
// `cleanup` closes the mini player after each test, so the next one starts with the pane back in
// the main window.
constexpr int kPageTimeout = 60000;
// A colour of the page's own that the test film never shows.
const QColor kBlockColour(17, 230, 201);
const QKeyCombination kMiniPlayerKey(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_M);

// The page counts its loads and the seconds its video has played.
QByteArray FilmPage(const QString& clip)
{
    // `sessionStorage` outlives a reload in the same tab while `played` starts again at 0, so
    // together they expose one. Only steps between 0 and 1 second are added: when the loop takes
    // `currentTime` from 9.8 to 0.1, the step is -9.7 and is left out, and counting goes on from
    // 0.1.
    return (
        u"<!DOCTYPE html><html><head><title>小窗影片</title></head>"
        "<body style=\"margin:0;background:#fff\">"
        "<div id=\"block\" style=\"width:400px;height:120px;background:rgb(17,230,201)\"></div>"
        "<video id=\"film\" src=\"%1\" autoplay muted loop playsinline"
        " style=\"width:320px;height:180px\"></video><script>"
        "sessionStorage.loads = (Number(sessionStorage.loads) || 0) + 1;"
        "var played = 0, last = 0, v = document.getElementById('film');"
        "v.addEventListener('timeupdate', function () {"
        "  var d = v.currentTime - last; if (d > 0 && d < 1) played += d; last = v.currentTime; });"
        "</script></body></html>"_s.arg(clip))
        .toUtf8();
}

// Looks at every second pixel of every second row and stops at the first match. A channel may be
// off by up to 7, so for a red of 17 anything from 10 to 24 passes. An image without pixels gives
// false.
bool HasColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 8 && std::abs(c.green() - colour.green()) < 8
                && std::abs(c.blue() - colour.blue()) < 8)
                return true;
        }
    }
    return false;
}

// Grabs from the screen by window id instead of having the widget paint itself, so the tests judge
// what was displayed.
QImage Pixels(QWidget* window) { return window->screen()->grabWindow(window->winId()).toImage(); }

// Asks the X server through `xprop` which states the window has, as Qt's own flags would only show
// what was requested. If `xprop` cannot run, the text is empty and the checks for a state fail.
QString WindowStates(const QWidget* window)
{
    QProcess xprop;
    xprop.start(u"xprop"_s, { u"-id"_s, QString::number(window->winId()), u"_NET_WM_STATE"_s });
    xprop.waitForFinished(10000);
    return QString::fromUtf8(xprop.readAllStandardOutput());
}
}

class TestMiniPlayer : public QObject {
    Q_OBJECT
public:
    TestMiniPlayer() { PrepareWebEngineTest(); }

private slots:
    void initTestCase();
    void cleanup();
    void OpensWithTheFilmAloneStillPlaying();
    void SpaceAndThePlayerPauseIt();
    void GoesBackIntoThePlayPane();
    void KeepsItsPlaceUnlessThatIsGone();
    void OpensNothingWithoutAFilm();
    // Stays last: it sends the play pane to another page, and a later return to the film page
    // would raise the load count that other tests expect to be 1.
    void FrameOfTheFilmFillsIt();

private:
    void PlayFilm();
    void Open();
    // Reads a global that only the film page defines, so that page must be in the pane. No answer
    // in time gives -1, below any real count of seconds.
    double Played() const
    {
        return RunScriptAndWait(PlayPane()->page(), u"played"_s, kPageTimeout)
            .value_or(-1)
            .toDouble();
    }
    int Loads() const
    {
        return RunScriptAndWait(PlayPane()->page(), u"Number(sessionStorage.loads)"_s, kPageTimeout)
            .value_or(-1)
            .toInt();
    }
    // No answer in time counts as paused, so a wait for the film to play goes on.
    bool PagePaused() const
    {
        return RunScriptAndWait(PlayPane()->page(), u"v.paused"_s, kPageTimeout)
            .value_or(true)
            .toBool();
    }

    // Members are destroyed in reverse order, so both page servers outlive the program that loads
    // from them.
    FixtureServer m_pages;
    // Another origin, as a real site's player host is.
    FixtureServer m_playerHost;
    ProgramFixture m_program;
    Form* m_window = nullptr;
    CurrentVideo* m_current = nullptr;
};

void TestMiniPlayer::initTestCase()
{
    QVERIFY(m_pages.Port() > 0);
    m_window = m_program.Start();
    QVERIFY(m_window);
    InstallPlayer(m_window);
    m_current = m_window->findChild<CurrentVideo*>();
    QVERIFY(m_current);
    m_pages.OnBody(u"/film"_s, FilmPage(m_program.server.BaseAddress() + u"/site/media/clip.mp4"_s),
        "text/html; charset=utf-8");
    QVERIFY(m_playerHost.Port() > 0);
    // `arg` fills in `%1` only; the percent signs of the sizes have no digit after them and stay
    // as they are.
    m_playerHost.OnBody(u"/embed"_s,
        (u"<!DOCTYPE html><html><body style=\"margin:0;background:#000\">"
         "<video src=\"%1\" autoplay muted loop playsinline style=\"width:100%;height:100%\">"
         "</video></body></html>"_s.arg(m_program.server.BaseAddress() + u"/site/media/clip.mp4"_s))
            .toUtf8(),
        "text/html; charset=utf-8");
    // The coloured block belongs to the outer page and the film to a frame of another origin,
    // whose document the outer page's script cannot reach. The `allow` list hands autoplay and
    // fullscreen on to that frame.
    m_pages.OnBody(u"/framed"_s,
        (u"<!DOCTYPE html><html><body style=\"margin:0;background:#fff\">"
         "<div style=\"width:400px;height:120px;background:rgb(17,230,201)\"></div>"
         "<iframe src=\"%1\" allow=\"autoplay; fullscreen\" "
         "style=\"width:320px;height:180px;border:0\">"
         "</iframe></body></html>"_s.arg(m_playerHost.Address(u"/embed"_s)))
            .toUtf8(),
        "text/html; charset=utf-8");
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Removes the whole group, screen and geometry alike, so the first opening has no kept place
    // and must use the default corner.
    UserSettings().remove(u"miniPlayer"_s);
}

void TestMiniPlayer::cleanup()
{
    // Also runs after tests that closed the mini player themselves or never opened one.
    CloseMiniPlayer();
    QTRY_VERIFY(!MiniPlayer());
}

void TestMiniPlayer::PlayFilm()
{
    BrowserPane* pane = PlayPane();
    // Setting the address again would reload the page and spoil the load count, so a film page
    // already there is left alone.
    if (pane->Address() != m_pages.Address(u"/film"_s))
        pane->SetAddress(m_pages.Address(u"/film"_s));
    ShowPlayPane();
    const auto playing = [&] {
        const PageVideo* video = m_current->Video();
        return video && video->Pane() == pane && video->Playing();
    };
    // Resumes a film that an earlier test paused. After a fresh load there may be no video yet;
    // the page's autoplay then starts it during the wait below.
    if (!playing())
        m_current->Play();
    QTRY_VERIFY_WITH_TIMEOUT(playing(), kPageTimeout);
}

void TestMiniPlayer::Open()
{
    PlayFilm();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // The key goes to the window handle, where Qt looks for shortcuts first, and the window was
    // made active because shortcuts depend on that.
    QTest::keyClick(
        m_window->windowHandle(), kMiniPlayerKey.key(), kMiniPlayerKey.keyboardModifiers());
    QTRY_VERIFY(MiniPlayer() && MiniPlayer()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(MiniPlayer()));
}

void TestMiniPlayer::OpensWithTheFilmAloneStillPlaying()
{
    PlayFilm();
    auto* button = PlayPane()->findChild<QWidget*>(u"小窗播放按钮"_s);
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible());
    // Seeing the block here first shows that the grab can find it, which gives its absence from
    // the mini player a meaning.
    QTRY_VERIFY_WITH_TIMEOUT(HasColour(Pixels(m_window), kBlockColour), kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(Played() > 0.5, kPageTimeout);
    const double playedBefore = Played();

    Open();
    QWidget* mini = MiniPlayer();
    QCOMPARE(PlayPane()->window(), mini);
    QVERIFY(!button->isVisible());
    // The bottom-right corner of the screen's work area, 16 px in.
    const QRect work = m_window->screen()->availableGeometry();
    // `right()` and `bottom()` of a `QRect` are the last pixels inside it, hence the added 1. With
    // a work area of 1920 by 1040 at the origin, x is 1919 + 1 - 16 - 480 = 1424 and y is 1039 + 1
    // - 16 - 270 = 754.
    QCOMPARE(mini->geometry(),
        QRect(work.right() + 1 - 16 - 480, work.bottom() + 1 - 16 - 270, 480, 270));
    const QString states = WindowStates(mini);
    QVERIFY2(states.contains(u"_NET_WM_STATE_ABOVE"_s), qPrintable(states));
    QVERIFY2(states.contains(u"_NET_WM_STATE_STICKY"_s), qPrintable(states));
    QVERIFY2(states.contains(u"_NET_WM_STATE_SKIP_TASKBAR"_s), qPrintable(states));

    // The film alone, moving; the page's own block gone from the window.
    QTRY_VERIFY_WITH_TIMEOUT(!HasColour(Pixels(mini), kBlockColour), kPageTimeout);
    const QImage first = Pixels(mini);
    QTRY_VERIFY_WITH_TIMEOUT(Pixels(mini) != first, kPageTimeout);
    // The same page playing on: not loaded again.
    QTRY_VERIFY_WITH_TIMEOUT(Played() > playedBefore + 0.5, kPageTimeout);
    // Played seconds alone could pass the mark again some time after a reload; the load count
    // could not.
    QCOMPARE(Loads(), 1);

    // A tab switch in the main window leaves it showing there.
    OnMoviesTabClick();
    QVERIFY(PlayPane()->isVisible());
    QCOMPARE(PlayPane()->window(), mini);
}

void TestMiniPlayer::SpaceAndThePlayerPauseIt()
{
    Open();
    QWidget* mini = MiniPlayer();
    mini->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mini));
    QTest::keyClick(mini->windowHandle(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(PagePaused(), kPageTimeout);
    QTest::keyClick(mini->windowHandle(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!PagePaused(), kPageTimeout);
    // What the desktop's media controls call.
    m_current->PlayPause();
    QTRY_VERIFY_WITH_TIMEOUT(PagePaused(), kPageTimeout);
    m_current->PlayPause();
    QTRY_VERIFY_WITH_TIMEOUT(!PagePaused(), kPageTimeout);
}

void TestMiniPlayer::GoesBackIntoThePlayPane()
{
    Open();
    QWidget* mini = MiniPlayer();
    // Puts another pane in the main window first, so that the return has to bring the play pane
    // forward and hide the main pane.
    OnMoviesTabClick();
    mini->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mini));
    const double played = Played();
    // The key again, from the mini player.
    QTest::keyClick(mini->windowHandle(), kMiniPlayerKey.key(), kMiniPlayerKey.keyboardModifiers());
    QTRY_VERIFY(!MiniPlayer());
    QCOMPARE(PlayPane()->window(), m_window);
    QVERIFY(PlayPane()->isVisible());
    QVERIFY(!MainPane()->isVisible());
    QTRY_VERIFY(QApplication::activeWindow() == m_window);
    // The whole page again, still the same one, still playing.
    QTRY_VERIFY_WITH_TIMEOUT(HasColour(Pixels(m_window), kBlockColour), kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(Played() > played + 0.5, kPageTimeout);
    QCOMPARE(Loads(), 1);
    QVERIFY(!PagePaused());
}

void TestMiniPlayer::KeepsItsPlaceUnlessThatIsGone()
{
    Open();
    const QRect moved(120, 140, 640, 360);
    MiniPlayer()->setGeometry(moved);
    // The window system may apply a new geometry late, so this waits before closing.
    QTRY_COMPARE(MiniPlayer()->geometry(), moved);
    CloseMiniPlayer();
    QTRY_VERIFY(!MiniPlayer());
    Open();
    QCOMPARE(MiniPlayer()->geometry(), moved);
    CloseMiniPlayer();
    QTRY_VERIFY(!MiniPlayer());

    // Kept on a screen that has gone, or beyond the screen there is now: the corner again.
    const QRect work = m_window->screen()->availableGeometry();
    const QRect corner(work.right() + 1 - 16 - 480, work.bottom() + 1 - 16 - 270, 480, 270);
    // Each pair spoils one thing only: the first has a usable place but an unknown screen name,
    // the second the real screen's name but a place outside it.
    for (const auto& [screen, place] : { std::pair { u"gone"_s, moved },
             std::pair { m_window->screen()->name(), QRect(5000, 4000, 480, 270) } }) {
        QSettings settings = UserSettings();
        settings.setValue(u"miniPlayer/screen"_s, screen);
        settings.setValue(u"miniPlayer/geometry"_s, place);
        // Writes the values out before `Open`, so that they can be read through another settings
        // object.
        settings.sync();
        Open();
        QCOMPARE(MiniPlayer()->geometry(), corner);
        CloseMiniPlayer();
        QTRY_VERIFY(!MiniPlayer());
    }
}

void TestMiniPlayer::OpensNothingWithoutAFilm()
{
    PlayFilm();
    m_current->Pause();
    // Waits for the page and for the program's own record of the video, since the two need not
    // change at the same moment.
    QTRY_VERIFY_WITH_TIMEOUT(PagePaused() && !m_current->Video()->Playing(), kPageTimeout);
    QVERIFY(!OpenMiniPlayer());
    QVERIFY(!MiniPlayer());
    QTRY_VERIFY(!PlayPane()->findChild<QWidget*>(u"小窗播放按钮"_s)->isVisible());
    m_current->Play();
}

void TestMiniPlayer::FrameOfTheFilmFillsIt()
{
    BrowserPane* pane = PlayPane();
    // `Open` is not used in this test because its `PlayFilm` would take the pane back to the film
    // page.
    pane->SetAddress(m_pages.Address(u"/framed"_s));
    ShowPlayPane();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_current->Video() && m_current->Video()->Pane() == pane && m_current->Video()->Playing(),
        kPageTimeout);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(
        m_window->windowHandle(), kMiniPlayerKey.key(), kMiniPlayerKey.keyboardModifiers());
    QTRY_VERIFY(MiniPlayer() && MiniPlayer()->isVisible());
    // The frame is laid over the whole view, the page's own block hidden.
    const auto frameFills = [&] {
        const QVariantList box = RunScriptAndWait(pane->page(),
            u"(function () { var r = document.querySelector('iframe').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height, innerWidth, innerHeight]; })()"_s,
            kPageTimeout)
                                     .value_or(QVariant())
                                     .toList();
        // In a view of 480 by 270 a filling frame gives 0, 0, 480, 270, 480, 270. In its own
        // layout the frame lies below the block at 320 by 180 and fails. No answer gives an empty
        // list, which the size check rejects before any element is read.
        return box.size() == 6 && box[0].toInt() == 0 && box[1].toInt() == 0
            && box[2].toInt() == box[4].toInt() && box[3].toInt() == box[5].toInt();
    };
    QTRY_VERIFY_WITH_TIMEOUT(frameFills(), kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!HasColour(Pixels(MiniPlayer()), kBlockColour), kPageTimeout);
    const QImage first = Pixels(MiniPlayer());
    QTRY_VERIFY_WITH_TIMEOUT(Pixels(MiniPlayer()) != first, kPageTimeout);
}

TESSIK_PROGRAM_TEST_MAIN(TestMiniPlayer)
#include "tst_mini_player.moc"
