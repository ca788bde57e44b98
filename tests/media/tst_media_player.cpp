// The panes' videos as one desktop player, in the real main window on a private session bus:
// playerctl drives and reads the demo film (checked against the page's own video), the engine's
// screen-saver inhibition follows playback, and a film left part-way continues where it was.

#include "browse/panes.h"
#include "demo_site.h"
#include "file_flags.h"
#include "fixture_pages.h"
#include "fixture_server.h"
#include "library/library_file_check.h"
#include "library/library_paths.h"
#include "library/play_progress.h"
#include "library/sqlite.h"
#include "library_fixture.h"
#include "long_clip.h"
#include "media/current_video.h"
#include "media/library_queue.h"
#include "media/mpris.h"
#include "media/page_video.h"
#include "media/resume_keeper.h"
#include "page_script.h"
#include "program_fixture.h"
#include "program_test_main.h"
#include "session_bus.h"
#include "shell/player.h"
#include "ui/browser_pane.h"
#include "ui/fullscreen.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QWebEnginePage>

#include <atomic>
#include <cmath>
#include <csignal>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Generous: the machine may be busy with far more than this test.
constexpr int kPageTimeout = 60000;
constexpr int kClipSeconds = 180;
const QString kWakeLock = u"Video Wake Lock"_s;

// What the page itself says of its video: the one in the page, else the film of its frame
// (the frame's own word, which the demo player and fixture pages pass up).
struct PageVideoState {
    bool read = false;
    double currentTime = -1;
    bool paused = true;
    double rate = -1;
    double volume = -1;
};

PageVideoState ReadPageVideo(BrowserPane* pane)
{
    PageVideoState state;
    const QVariantList list = RunScriptAndWait(pane->page(),
        u"(function () { var v = document.querySelector('video');"
        " if (v) return [v.currentTime, v.paused, v.playbackRate, v.volume];"
        " var p = window.playerState;"
        " return p ? [p.currentTime, p.paused, p.playbackRate, p.muted ? 0 : p.volume]"
        " : window.film || null; })()"_s,
        kPageTimeout)
                                  .value_or(QVariant())
                                  .toList();
    if (list.size() == 4) {
        state.read = true;
        state.currentTime = list.at(0).toDouble();
        state.paused = list.at(1).toBool();
        state.rate = list.at(2).toDouble();
        state.volume = list.at(3).toDouble();
    }
    return state;
}

bool RunSql(const QString& file, std::string_view sql)
{
    SqliteConnection connection;
    return connection.Open(file) && connection.Execute(sql);
}

bool HasProgressTable(const QString& file)
{
    SqliteConnection connection;
    if (!connection.Open(file))
        return false;
    SqliteStatement statement(
        connection, "SELECT count(*) FROM sqlite_master WHERE name = '播放进度'");
    return statement.Step() == SqliteStatement::StepResult::Row
        && statement.ColumnText(0) == u"1"_s;
}

bool MessageBoxShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
            return true;
    return false;
}

// The plain play page: the film is a <video> of the page itself.
QString PlayPageAddress(const QString& site, int film)
{
    return site + u"video1/mp4/%1.html"_s.arg(film);
}

// The demo site's own play page: the film streams through the player of another origin, in a
// frame.
QString FramePlayPageAddress(const QString& site, int film)
{
    return site + u"video1/%1.html"_s.arg(film);
}

// The desktop media players on the session bus.
QStringList MprisPlayersOnBus()
{
    QStringList players;
    for (const QString& name :
        QDBusConnection::sessionBus().interface()->registeredServiceNames().value())
        if (name.startsWith(u"org.mpris.MediaPlayer2."_s))
            players << name;
    return players;
}
}

// The player's PropertiesChanged, as another program on the bus hears them.
class PropertiesWatch : public QObject {
    Q_OBJECT
public:
    bool Listen(const QString& address)
    {
        m_bus = QDBusConnection::connectToBus(address, u"properties-watch"_s);
        return m_bus.connect(QString::fromLatin1(kMprisServiceName),
            QString::fromLatin1(kMprisObjectPath), u"org.freedesktop.DBus.Properties"_s,
            u"PropertiesChanged"_s, this,
            SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
    }
    // The values of name announced so far, in order.
    QVariantList Announced(const QString& name) const { return m_announced.value(name); }
    void Clear() { m_announced.clear(); }

private slots:
    void OnPropertiesChanged(const QString&, const QVariantMap& changed, const QStringList&)
    {
        for (auto it = changed.begin(); it != changed.end(); ++it)
            m_announced[it.key()] << it.value();
    }

private:
    QDBusConnection m_bus { QString() };
    QMap<QString, QVariantList> m_announced;
};

class TestMediaPlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void PlayerctlDrivesTheFilm_data();
    void PlayerctlDrivesTheFilm();
    void PlayerctlReadsTheFilm_data();
    void PlayerctlReadsTheFilm();
    void ScreenSaverIsInhibitedWhilePlaying();
    void FilmContinuesWhereLeft_data();
    void FilmContinuesWhereLeft();
    void PageFloodOfPausesIsBounded();
    void EveryShapeIsDriven_data();
    void EveryShapeIsDriven();
    void PageWorldsCannotReachTheFramesScripts();
    void OnePlayerOnTheBus_data();
    void OnePlayerOnTheBus();
    void TimesPastAnyFilmAreUnknown();
    void PrerollIsCurrentWhileItPlays();
    void FramePlayersOwnFullscreen();
    void KeysOnThePlayPane_data();
    void KeysOnThePlayPane();

private:
    BrowserPane* PlayPane() const { return m_window->Get<BrowserPane>(u"播放页"_s); }
    // Opens film's plain play page in the play pane as a play link does, and waits until it
    // plays.
    void OpenFilm(int film);
    // The same with any play page.
    void OpenPlayPage(const QString& address);
    // Waits until the current video is a film (not a short advertisement) and plays.
    void WaitForFilmPlaying();
    // Gives the play pane its idle page: the film's page goes.
    void LeaveFilm();
    ToolResult Playerctl(const QStringList& arguments)
    {
        return RunTool(m_playerctl, QStringList { u"-p"_s, u"tessik"_s } + arguments);
    }
    // Waits until the page's video is paused or playing, as asked.
    void WaitForPaused(bool paused);
    // Gives the play pane a page that is not a play page of the demo site.
    void OpenPage(const QString& address);

    PrivateSessionBus m_bus;
    ScreenSaverStandIn m_screenSaver;
    QTemporaryDir m_clipDirectory;
    // Two more origins: pages that frame a player, and the player's own pages.
    FixtureServer m_framing;
    FixtureServer m_player;
    QString m_playerctl;
    PropertiesWatch m_properties;
    ProgramFixture m_program;
    Form* m_window = nullptr;
    CurrentVideo* m_current = nullptr;
    QString m_site;
};

void TestMediaPlayer::initTestCase()
{
    QString reason;
    QVERIFY2(m_bus.Start(reason), qPrintable(reason));
    QVERIFY(m_screenSaver.Serve(m_bus.Address()));
    QVERIFY(m_properties.Listen(m_bus.Address()));
    m_playerctl = QStandardPaths::findExecutable(u"playerctl"_s);
    QVERIFY2(!m_playerctl.isEmpty(), "playerctl is needed (scripts/install-deps.sh)");
    const QByteArray clip
        = MakeLongClip(m_clipDirectory.filePath(u"film.mp4"_s), kClipSeconds, reason);
    QVERIFY2(!clip.isEmpty(), qPrintable(reason));
    m_program.server.SetClip(clip);
    const QByteArray fragmented = MakeFragmentedClip(
        m_clipDirectory.filePath(u"film.mp4"_s), m_clipDirectory.filePath(u"stream.mp4"_s), reason);
    QVERIFY2(!fragmented.isEmpty(), qPrintable(reason));
    QVERIFY(m_framing.Port() && m_player.Port());
    m_player.OnBody(u"/stream.mp4"_s, fragmented, "video/mp4");

    m_window = m_program.Start();
    QVERIFY(m_window);
    InstallPlayer(m_window);
    m_current = m_window->findChild<CurrentVideo*>();
    QVERIFY(m_current);
    m_site = m_program.server.SiteAddress();
    const QString film = m_site + u"media/clip.mp4"_s;
    m_player.OnBody(u"/film.html"_s, FilmPage(film), "text/html");
    m_framing.OnBody(
        u"/framed-film.html"_s, FramingPage(m_player.Address(u"/film.html"_s)), "text/html");
    m_player.OnBody(
        u"/stream.html"_s, MediaSourcePage(m_player.Address(u"/stream.mp4"_s)), "text/html");
    m_framing.OnBody(
        u"/framed-stream.html"_s, FramingPage(m_player.Address(u"/stream.html"_s)), "text/html");
    // The player's page and the page around it both do what a page's own world can to reach the
    // program's script: replace what it might use, make up its messages, send its messages
    // again (the engine's getters stay at hand only for reading the film back).
    m_player.OnBody(u"/hostile-film.html"_s,
        FilmPage(film,
            u"var proto = HTMLMediaElement.prototype;"
            "proto.play = function () { return Promise.resolve(); };"
            "proto.pause = function () {};"
            "Object.defineProperty(proto, 'currentTime', { get: function () { return 42; },"
            " set: function () {} });"
            "Object.defineProperty(proto, 'paused', { get: function () { return false; } });"
            "JSON.parse = function () { return { kind: 'command', action: 'pause' }; };"
            "JSON.stringify = function () { return '{}'; };"
            "Object.prototype.tag = 'tessik-media';"
            "window.qtLeak = typeof qt;"
            "var replayed = 0;"
            "window.addEventListener('message', function (e) {"
            "  if (e.data && e.data.tag === 'tessik-media' && ++replayed < 40)"
            "    window.postMessage(e.data, '*'); });"
            "setInterval(function () {"
            "  top.postMessage({ tag: 'tessik-media', body: '{\"kind\":\"report\"}',"
            "    signature: '00' }, '*');"
            "  window.postMessage({ tag: 'tessik-media', signature: '00', body:"
            "    '{\"kind\":\"command\",\"action\":\"seek\",\"value\":5}' }, '*');"
            "}, 200);"_s),
        "text/html");
    m_framing.OnBody(u"/framed-hostile.html"_s,
        FramingPage(m_player.Address(u"/hostile-film.html"_s),
            u"window.qtLeak = typeof qt;"
            "var frame = document.querySelector('iframe');"
            "window.addEventListener('message', function (e) {"
            "  if (!e.data || !e.data.tag || (window.seen || 0) > 40) return;"
            "  window.seen = (window.seen || 0) + 1;"
            "  window.postMessage(e.data, '*');"
            "  var changed = JSON.parse(e.data.body); changed.paused = true; changed.duration = 9;"
            "  window.postMessage({ tag: e.data.tag, body: JSON.stringify(changed),"
            "    signature: e.data.signature }, '*');"
            "  frame.contentWindow.postMessage(e.data, '*');"
            "}, true);"_s),
        "text/html");
    // The film beside room of the frame's own, where a click gives the frame the focus.
    m_player.OnBody(u"/small-film.html"_s,
        FilmPage(film, u"document.querySelector('video').style.width = '30%';"_s), "text/html");
    m_framing.OnBody(u"/framed-small-film.html"_s,
        FramingPage(m_player.Address(u"/small-film.html"_s)), "text/html");
    m_player.OnBody(u"/film-and-field.html"_s,
        FilmPage(film,
            u"document.body.insertBefore(document.createElement('input'), document.body.firstChild);"_s),
        "text/html");
    m_player.OnBody(u"/film-keeps-space.html"_s,
        FilmPage(film,
            u"document.addEventListener('keydown', function (e) {"
            " if (e.key === ' ') e.preventDefault(); });"_s),
        "text/html");
    m_player.OnBody(u"/endless.html"_s,
        MediaSourcePage(m_player.Address(u"/stream.mp4"_s),
            u"function (source, video) { var go = function () {"
            " source.duration = 1e308; video.currentTime = 1e9; video.pause(); };"
            " if (!video.paused) go(); else video.addEventListener('playing', go, { once: true }); }"_s),
        "text/html");
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY_WITH_TIMEOUT(
        RunTool(m_playerctl, { u"-l"_s }).output.split(u'\n').contains(u"tessik"_s), kPageTimeout);
    OpenFilm(1);
}

void TestMediaPlayer::cleanupTestCase()
{
    // The test ends by _exit(), which runs no destructors.
    m_bus.Stop();
    m_clipDirectory.remove();
}

void TestMediaPlayer::OpenFilm(int film) { OpenPlayPage(PlayPageAddress(m_site, film)); }

void TestMediaPlayer::OpenPlayPage(const QString& address)
{
    BrowserPane* pane = PlayPane();
    pane->SetAddress(address);
    ShowPlayPane();
    const auto playing = [&] {
        const PageVideo* video = m_current->Video();
        return video && video->Pane() == pane && video->Playing() && video->Address() == address;
    };
    if (!QTest::qWaitFor(playing, kPageTimeout)) {
        const PageVideo* video = m_current->Video();
        const PageVideoState page = ReadPageVideo(pane);
        QFAIL(qPrintable(
            u"current video: %1, at %2, playing %3; the page: %4, video %5 at %6, paused %7"_s
                .arg(video ? u"yes"_s : u"none"_s, video ? video->Address() : QString())
                .arg(video && video->Playing())
                .arg(pane->url().toString())
                .arg(page.read)
                .arg(page.currentTime)
                .arg(page.paused)));
    }
}

void TestMediaPlayer::WaitForFilmPlaying()
{
    QTRY_VERIFY_WITH_TIMEOUT(m_current->Video() && m_current->Video()->Playing()
            && m_current->Video()->Duration() > kClipSeconds - 1,
        kPageTimeout);
}

void TestMediaPlayer::LeaveFilm()
{
    PlayPane()->SetAddress(LocalPageAddress(u"tv/kongxian.html"_s));
    if (!QTest::qWaitFor([&] { return !m_current->Video(); }, kPageTimeout)) {
        const PageVideo* video = m_current->Video();
        QFAIL(qPrintable(
            u"still a current video: pane %1, at %2, playing %3; the pane shows %4"_s
                .arg(video->Pane() ? video->Pane()->objectName() : QString(), video->Address())
                .arg(video->Playing())
                .arg(PlayPane()->url().toString())));
    }
}

void TestMediaPlayer::OpenPage(const QString& address)
{
    PlayPane()->SetAddress(address);
    ShowPlayPane();
}

void TestMediaPlayer::WaitForPaused(bool paused)
{
    QTRY_COMPARE_WITH_TIMEOUT(ReadPageVideo(PlayPane()).paused, paused, kPageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_current->Video() && !m_current->Video()->Playing(), paused, kPageTimeout);
}

void TestMediaPlayer::PlayerctlDrivesTheFilm_data()
{
    QTest::addColumn<bool>("pausedBefore");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("pausedAfter");
    QTest::addColumn<double>("positionAfter"); // negative: any
    QTest::addColumn<QString>("status");
    QTest::newRow("pause") << false << QStringList { u"pause"_s } << true << -1.0 << u"Paused"_s;
    QTest::newRow("play") << true << QStringList { u"play"_s } << false << -1.0 << u"Playing"_s;
    QTest::newRow("play-pause while playing")
        << false << QStringList { u"play-pause"_s } << true << -1.0 << u"Paused"_s;
    QTest::newRow("play-pause while paused")
        << true << QStringList { u"play-pause"_s } << false << -1.0 << u"Playing"_s;
    QTest::newRow("position 60") << true << QStringList { u"position"_s, u"60"_s } << true << 60.0
                                 << u"Paused"_s;
    QTest::newRow("position 15 back")
        << true << QStringList { u"position"_s, u"15-"_s } << true << 45.0 << u"Paused"_s;
    QTest::newRow("position past the end")
        << true << QStringList { u"position"_s, u"100000"_s } << true << 45.0 << u"Paused"_s;
    QTest::newRow("stop") << false << QStringList { u"stop"_s } << true << 0.0 << u"Stopped"_s;
}

void TestMediaPlayer::PlayerctlDrivesTheFilm()
{
    QFETCH(bool, pausedBefore);
    QFETCH(QStringList, command);
    QFETCH(bool, pausedAfter);
    QFETCH(double, positionAfter);
    QFETCH(QString, status);

    pausedBefore ? m_current->Pause() : m_current->Play();
    WaitForPaused(pausedBefore);
    QCOMPARE(Playerctl(command).exitCode, 0);
    WaitForPaused(pausedAfter);
    if (positionAfter >= 0) {
        QTRY_VERIFY_WITH_TIMEOUT(
            std::abs(ReadPageVideo(PlayPane()).currentTime - positionAfter) < 0.5, kPageTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::abs(m_current->Video()->Position() - positionAfter) < 0.5, kPageTimeout);
    }
    QTRY_COMPARE_WITH_TIMEOUT(Playerctl({ u"status"_s }).output, status, kPageTimeout);
}

void TestMediaPlayer::PlayerctlReadsTheFilm_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("title") << u"xesam:title"_s;
    QTest::newRow("length") << u"mpris:length"_s;
    QTest::newRow("track") << u"mpris:trackid"_s;
    QTest::newRow("position") << u"position"_s;
}

void TestMediaPlayer::PlayerctlReadsTheFilm()
{
    QFETCH(QString, field);
    m_current->Pause();
    WaitForPaused(true);
    m_current->SetPosition(42.5);
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(ReadPageVideo(PlayPane()).currentTime - 42.5) < 0.2, kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(m_current->Video()->Position() - 42.5) < 0.2, kPageTimeout);
    if (field == u"position"_s) {
        bool ok = false;
        const double position = Playerctl({ u"position"_s }).output.toDouble(&ok);
        QVERIFY(ok);
        const double currentTime = ReadPageVideo(PlayPane()).currentTime;
        QVERIFY2(std::abs(position - currentTime) < 0.2,
            qPrintable(u"%1 against %2"_s.arg(position).arg(currentTime)));
        return;
    }
    const QString value = Playerctl({ u"metadata"_s, field }).output;
    if (field == u"xesam:title"_s) {
        // The page's title, decoded from the site's GBK as the history reads it.
        QCOMPARE(value, QString::fromStdString(DemoFilmNumbered(1)->name) + u" 在线播放"_s);
    } else if (field == u"mpris:length"_s) {
        const double duration = m_current->Video()->Duration();
        QVERIFY(std::abs(duration - kClipSeconds) < 1);
        QCOMPARE(value, QString::number(std::llround(duration * 1e6)));
    } else {
        // playerctl quotes an object path.
        QCOMPARE(value, u"'/org/tessik/video/%1'"_s.arg(m_current->Video()->Generation()));
    }
}

void TestMediaPlayer::ScreenSaverIsInhibitedWhilePlaying()
{
    m_current->Play();
    WaitForPaused(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.Held(kWakeLock), 1, kPageTimeout);
    QVERIFY2(
        m_screenSaver.Seen().contains(kWakeLock), qPrintable(m_screenSaver.Seen().join(u", "_s)));

    QCOMPARE(Playerctl({ u"pause"_s }).exitCode, 0);
    WaitForPaused(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.Held(kWakeLock), 0, 10000);

    QCOMPARE(Playerctl({ u"play"_s }).exitCode, 0);
    WaitForPaused(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.Held(kWakeLock), 1, kPageTimeout);
    // Played on, it still holds exactly one.
    const double from = ReadPageVideo(PlayPane()).currentTime;
    QTRY_VERIFY_WITH_TIMEOUT(ReadPageVideo(PlayPane()).currentTime > from + 2, kPageTimeout);
    QCOMPARE(m_screenSaver.Held(kWakeLock), 1);

    // The page's process dies while it plays: the pane loads the page again, which plays again,
    // and one inhibition stands for it, not one per process.
    QSignalSpy died(PlayPane()->page(), &QWebEnginePage::renderProcessTerminated);
    const qint64 renderer = PlayPane()->page()->renderProcessPid();
    QVERIFY(renderer > 0);
    QCOMPARE(::kill(pid_t(renderer), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(died.count(), 1, kPageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.Held(kWakeLock), 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_current->Video() && m_current->Video()->Playing(), kPageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.Held(kWakeLock), 1, kPageTimeout);

    // The page goes while it plays.
    LeaveFilm();
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.Held(kWakeLock), 0, 10000);
    OpenFilm(1);
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.Held(kWakeLock), 1, kPageTimeout);
}

void TestMediaPlayer::FilmContinuesWhereLeft_data()
{
    QTest::addColumn<double>("leftAt");
    QTest::addColumn<double>("continuesAt"); // negative: from the start
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("withoutTable");
    QTest::addColumn<QString>("page"); // plain, stream in a frame, or that after a pre-roll
    QTest::newRow("left at 2:00") << 120.0 << 115.0 << false << false << u"plain"_s;
    QTest::newRow("under 30 s") << 20.0 << -1.0 << false << false << u"plain"_s;
    QTest::newRow("within the last 30 s")
        << double(kClipSeconds - 20) << -1.0 << false << false << u"plain"_s;
    QTest::newRow("library file read-only") << 120.0 << -1.0 << true << false << u"plain"_s;
    QTest::newRow("an older file, upgraded at start")
        << 90.0 << 85.0 << false << true << u"plain"_s;
    QTest::newRow("stream in a frame, left at 2:00")
        << 120.0 << 115.0 << false << false << u"frame"_s;
    QTest::newRow("stream in a frame after a pre-roll, left at 2:00")
        << 120.0 << 115.0 << false << false << u"pre-roll"_s;
}

void TestMediaPlayer::FilmContinuesWhereLeft()
{
    QFETCH(double, leftAt);
    QFETCH(double, continuesAt);
    QFETCH(bool, readOnly);
    QFETCH(bool, withoutTable);
    QFETCH(QString, page);
    // Film 2's frame player plays a pre-roll first, film 1's none.
    const QString file = LibraryFilePath();
    const QString address = page == u"plain"_s
        ? PlayPageAddress(m_site, 2)
        : FramePlayPageAddress(m_site, page == u"frame"_s ? 1 : 2);

    LeaveFilm();
    // The last film's own writes land first.
    auto* keeper = PlayPane()->findChild<ResumeKeeper*>();
    QVERIFY(keeper);
    QTRY_VERIFY_WITH_TIMEOUT(!keeper->HasDeferredWrites(), kPageTimeout);
    std::atomic<bool> drained = false;
    RunInLibraryQueue([&drained] { drained = true; });
    QTRY_VERIFY_WITH_TIMEOUT(drained.load(), kPageTimeout);
    QVERIFY(RunSql(file, withoutTable ? "DROP TABLE IF EXISTS 播放进度" : "DELETE FROM 播放进度"));
    QVERIFY(
        RunSql(file, "INSERT INTO 历史记录 (电影名称, url) VALUES ('甲', 'http://127.0.0.1/1')"));
    const QStringList history = TableRows(file, "历史记录");
    const QStringList favourites = TableRows(file, "我的收藏");
    QCOMPARE(HasProgressTable(file), !withoutTable);
    // What the start-up check does to a file without the table.
    if (withoutTable) {
        QVERIFY(RunSql(file, "PRAGMA user_version = 0"));
        QVERIFY(CheckLibraryFile(file).usable);
    }
    QVERIFY(HasProgressTable(file));

    // Watched up to leftAt and paused there: the pause writes the position.
    OpenPlayPage(address);
    WaitForFilmPlaying();
    QCOMPARE(Playerctl({ u"position"_s, QString::number(leftAt) }).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(ReadPageVideo(PlayPane()).currentTime >= leftAt, kPageTimeout);
    QCOMPARE(Playerctl({ u"pause"_s }).exitCode, 0);
    WaitForPaused(true);
    const double pausedAt = ReadPageVideo(PlayPane()).currentTime;
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(LoadPlayPosition(file, address).value_or(-1) - pausedAt) < 0.5, kPageTimeout);
    QCOMPARE(TableRows(file, "历史记录"), history);
    QCOMPARE(TableRows(file, "我的收藏"), favourites);
    LeaveFilm();

    bool immutable = false;
    const auto permissions = QFile::permissions(file);
    if (readOnly) {
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // Permission bits do not stop root; the immutable flag does, where the file system has it.
        if (IsWritable(file))
            immutable = SetImmutable(file, true);
    }
    auto restore = qScopeGuard([&] {
        if (immutable)
            SetImmutable(file, false);
        QFile::setPermissions(file, permissions);
    });
    if (readOnly && IsWritable(file))
        QSKIP("this machine cannot make a file read-only for this user");

    QSignalSpy decided(keeper, &ResumeKeeper::Decided);
    OpenPlayPage(address);
    QTRY_COMPARE_WITH_TIMEOUT(decided.count(), 1, kPageTimeout);
    auto* notice = PlayPane()->findChild<QLabel*>(u"窗格提示"_s);
    const PageVideoState state = ReadPageVideo(PlayPane());
    if (continuesAt >= 0) {
        QCOMPARE(decided.at(0).at(0).toDouble(), pausedAt - 5);
        QTRY_VERIFY_WITH_TIMEOUT(
            ReadPageVideo(PlayPane()).currentTime >= continuesAt, kPageTimeout);
        QVERIFY(ReadPageVideo(PlayPane()).currentTime < continuesAt + 5);
        // Said once the film stands there.
        QTRY_VERIFY_WITH_TIMEOUT(
            (notice = PlayPane()->findChild<QLabel*>(u"窗格提示"_s)) && notice->isVisible(),
            kPageTimeout);
        QCOMPARE(notice->text(), ResumeNoticeText(pausedAt - 5));
        // Over the film, not over the advertisement before it (gone again before the film).
        if (page == u"pre-roll"_s)
            QVERIFY(RunScriptAndWait(
                PlayPane()->page(), u"window.playerState && !window.playerState.ad"_s, kPageTimeout)
                        .value_or(false)
                        .toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 10000);
    } else {
        QCOMPARE(decided.at(0).at(0).toDouble(), -1.0);
        QVERIFY2(state.currentTime < 10, qPrintable(QString::number(state.currentTime)));
        QVERIFY(!notice || !notice->isVisible());
    }
    QVERIFY(!MessageBoxShown());
    restore.dismiss();
    if (immutable)
        SetImmutable(file, false);
    QFile::setPermissions(file, permissions);
    QCOMPARE(TableRows(file, "历史记录"), history);
    QCOMPARE(TableRows(file, "我的收藏"), favourites);
}

void TestMediaPlayer::PageFloodOfPausesIsBounded()
{
    constexpr int kFilm = 3;
    const QString file = LibraryFilePath();
    const QString address = PlayPageAddress(m_site, kFilm);
    OpenFilm(kFilm);
    QCOMPARE(Playerctl({ u"pause"_s }).exitCode, 0);
    WaitForPaused(true);
    QTRY_VERIFY_WITH_TIMEOUT(LoadPlayPosition(file, address).has_value(), kPageTimeout);
    // The library file counts the writes itself.
    QVERIFY(RunSql(file, "CREATE TABLE writes (n INTEGER)"));
    QVERIFY(RunSql(file, "INSERT INTO writes VALUES (0)"));
    QVERIFY(RunSql(file,
        "CREATE TRIGGER counted AFTER INSERT ON 播放进度 "
        "BEGIN UPDATE writes SET n = n + 1; END"));
    const auto writes = [&] {
        SqliteConnection connection;
        if (!connection.Open(file))
            return -1;
        SqliteStatement statement(connection, "SELECT n FROM writes");
        return statement.Step() == SqliteStatement::StepResult::Row
            ? statement.ColumnText(0).toInt()
            : -1;
    };
    QCOMPARE(writes(), 0);

    // The site's own script: 400 seeks, each followed by a made-up pause, all at once.
    QVERIFY(RunScriptAndWait(PlayPane()->page(),
        u"(function () { var v = document.querySelector('video');"
        " for (var i = 0; i < 400; ++i) { v.currentTime = 30 + i * 0.25;"
        " v.dispatchEvent(new Event('pause')); } return v.currentTime; })()"_s,
        kPageTimeout));
    const double last = 30 + 399 * 0.25;
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(LoadPlayPosition(file, address).value_or(-1) - last) < 0.01, kPageTimeout);
    auto* keeper = PlayPane()->findChild<ResumeKeeper*>();
    QTRY_VERIFY_WITH_TIMEOUT(!keeper->HasDeferredWrites(), kPageTimeout);
    std::atomic<bool> drained = false;
    RunInLibraryQueue([&drained] { drained = true; });
    QTRY_VERIFY_WITH_TIMEOUT(drained.load(), kPageTimeout);
    // Unbounded, each of the 400 would be a write.
    QVERIFY2(writes() >= 1 && writes() <= 50, qPrintable(QString::number(writes())));

    // Once the writes are spaced out again, a pause a quarter second on is kept as it is, not
    // taken for the position already kept.
    QTest::qWait(2 * 250);
    const double nudged = last + 0.25;
    QVERIFY(RunScriptAndWait(PlayPane()->page(),
        u"(function () { var v = document.querySelector('video'); v.currentTime = %1;"
        " v.dispatchEvent(new Event('pause')); return v.currentTime; })()"_s.arg(nudged),
        kPageTimeout));
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(LoadPlayPosition(file, address).value_or(-1) - nudged) < 0.01, kPageTimeout);
    QVERIFY(RunSql(file, "DROP TRIGGER counted"));
    QVERIFY(RunSql(file, "DROP TABLE writes"));
}

void TestMediaPlayer::EveryShapeIsDriven_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("film in the page") << m_player.Address(u"/film.html"_s);
    QTest::newRow("film in a frame of another origin") << m_framing.Address(u"/framed-film.html"_s);
    QTest::newRow("stream in the page") << m_player.Address(u"/stream.html"_s);
    QTest::newRow("stream in a frame of another origin")
        << m_framing.Address(u"/framed-stream.html"_s);
    QTest::newRow("demo site: HLS in the frame player")
        << FramePlayPageAddress(m_program.server.SiteAddress(), 1);
}

void TestMediaPlayer::EveryShapeIsDriven()
{
    QFETCH(QString, address);
    LeaveFilm();
    OpenPage(address);
    QTRY_VERIFY_WITH_TIMEOUT(m_current->Video() && m_current->Video()->Address() == address
            && m_current->Video()->Playing(),
        kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(ReadPageVideo(PlayPane()).read, kPageTimeout);
    WaitForPaused(false);
    QTRY_COMPARE_WITH_TIMEOUT(Playerctl({ u"status"_s }).output, u"Playing"_s, kPageTimeout);

    QCOMPARE(Playerctl({ u"pause"_s }).exitCode, 0);
    WaitForPaused(true);
    QCOMPARE(Playerctl({ u"position"_s, u"60"_s }).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(ReadPageVideo(PlayPane()).currentTime - 60) < 0.5, kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(Playerctl({ u"position"_s }).output.toDouble() - 60) < 0.5, kPageTimeout);
    QCOMPARE(Playerctl({ u"play"_s }).exitCode, 0);
    WaitForPaused(false);

    const auto setProperty = [&](const QString& name, const QString& value) {
        return RunTool(u"dbus-send"_s,
            { u"--session"_s, u"--print-reply"_s,
                u"--dest="_s + QString::fromLatin1(kMprisServiceName),
                QString::fromLatin1(kMprisObjectPath), u"org.freedesktop.DBus.Properties.Set"_s,
                u"string:org.mpris.MediaPlayer2.Player"_s, u"string:"_s + name,
                u"variant:double:"_s + value })
            .exitCode;
    };
    const auto getProperty = [&](const QString& name) {
        const QString reply = RunTool(u"dbus-send"_s,
            { u"--session"_s, u"--print-reply"_s,
                u"--dest="_s + QString::fromLatin1(kMprisServiceName),
                QString::fromLatin1(kMprisObjectPath), u"org.freedesktop.DBus.Properties.Get"_s,
                u"string:org.mpris.MediaPlayer2.Player"_s, u"string:"_s + name })
                                  .output;
        return reply.section(u"double "_s, 1).trimmed().toDouble();
    };
    QCOMPARE(getProperty(u"MinimumRate"_s), 0.25);
    QCOMPARE(getProperty(u"MaximumRate"_s), 3.0);
    QCOMPARE(setProperty(u"Rate"_s, u"1.5"_s), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ReadPageVideo(PlayPane()).rate, 1.5, kPageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(getProperty(u"Rate"_s), 1.5, kPageTimeout);
    QCOMPARE(setProperty(u"Rate"_s, u"10"_s), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ReadPageVideo(PlayPane()).rate, 3.0, kPageTimeout);

    QCOMPARE(Playerctl({ u"volume"_s, u"0.3"_s }).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(ReadPageVideo(PlayPane()).volume - 0.3) < 1e-6, kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(Playerctl({ u"volume"_s }).output.toDouble() - 0.3) < 1e-6, kPageTimeout);

    // The page's own speed menu: the desktop hears of it (the fixture pages' frames take the
    // request; the demo player's menu is out of the test's reach).
    if (address.startsWith(m_site)) {
        LeaveFilm();
        return;
    }
    m_properties.Clear();
    QVERIFY(RunScriptAndWait(PlayPane()->page(),
        u"(function () { var f = document.querySelector('iframe');"
        " if (f) f.contentWindow.postMessage({ setRate: 2 }, '*');"
        " else document.querySelector('video').playbackRate = 2; return true; })()"_s,
        kPageTimeout));
    QTRY_COMPARE_WITH_TIMEOUT(ReadPageVideo(PlayPane()).rate, 2.0, kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_properties.Announced(u"Rate"_s).contains(QVariant(2.0)), kPageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(Playerctl({ u"metadata"_s, u"mpris:trackid"_s }).output,
        u"'/org/tessik/video/%1'"_s.arg(m_current->Video()->Generation()), kPageTimeout);
    LeaveFilm();
}

void TestMediaPlayer::PageWorldsCannotReachTheFramesScripts()
{
    const QString address = m_framing.Address(u"/framed-hostile.html"_s);
    LeaveFilm();
    OpenPage(address);
    QTRY_VERIFY_WITH_TIMEOUT(m_current->Video() && m_current->Video()->Address() == address
            && m_current->Video()->Playing(),
        kPageTimeout);
    // The page around the player saw our messages and sent them on, changed and unchanged.
    QTRY_VERIFY_WITH_TIMEOUT(
        RunScriptAndWait(PlayPane()->page(), u"window.seen || 0"_s, kPageTimeout)
                .value_or(0)
                .toInt()
            > 3,
        kPageTimeout);
    QCOMPARE(RunScriptAndWait(PlayPane()->page(), u"window.qtLeak"_s, kPageTimeout)
                 .value_or(QVariant())
                 .toString(),
        u"undefined"_s);
    // Neither made up a video, nor changed what the real one says.
    QCOMPARE(m_current->Video()->Elements().size(), 1);
    QVERIFY(m_current->Video()->Duration() > kClipSeconds - 1);
    // The player's page replaced the engine's play, pause and currentTime for its own world
    // only: the program still drives the film.
    QCOMPARE(Playerctl({ u"pause"_s }).exitCode, 0);
    WaitForPaused(true);
    QCOMPARE(Playerctl({ u"position"_s, u"100"_s }).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(ReadPageVideo(PlayPane()).currentTime - 100) < 0.5, kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(m_current->Video()->Position() - 100) < 0.5, kPageTimeout);
    QCOMPARE(Playerctl({ u"play"_s }).exitCode, 0);
    WaitForPaused(false);
    // Made-up seeks to 5 s never reach the film.
    QTRY_VERIFY_WITH_TIMEOUT(ReadPageVideo(PlayPane()).currentTime > 101, kPageTimeout);
    QVERIFY(ReadPageVideo(PlayPane()).currentTime > 100);
    QCOMPARE(m_current->Video()->Elements().size(), 1);
    LeaveFilm();
}

void TestMediaPlayer::OnePlayerOnTheBus_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("film in the page") << u"/film.html"_s;
    QTest::newRow("film in a frame of another origin") << u"/framed-film.html"_s;
}

void TestMediaPlayer::OnePlayerOnTheBus()
{
    QFETCH(QString, path);
    LeaveFilm();
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.Held(kWakeLock), 0, kPageTimeout);
    OpenPage((path.startsWith(u"/framed"_s) ? m_framing : m_player).Address(path));
    // The engine sees the film play: it keeps the screen saver off.
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.Held(kWakeLock), 1, kPageTimeout);
    // Its own player would come with that; none does, for a few seconds of playing.
    const QStringList ours { QString::fromLatin1(kMprisServiceName) };
    QVERIFY(!QTest::qWaitFor([&] { return MprisPlayersOnBus() != ours; }, 3000));
    QCOMPARE(MprisPlayersOnBus(), ours);
    LeaveFilm();
}

void TestMediaPlayer::TimesPastAnyFilmAreUnknown()
{
    const QString address = m_player.Address(u"/endless.html"_s);
    const QString file = LibraryFilePath();
    LeaveFilm();
    OpenPage(address);
    // The page's stream says it lasts 1e308 s and stands at 1e9 s (the engine keeps no more).
    QTRY_VERIFY_WITH_TIMEOUT(ReadPageVideo(PlayPane()).currentTime > 1e8, kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(ReadPageVideo(PlayPane()).paused, kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_current->Video() && m_current->Video()->Address() == address
            && !m_current->Video()->Playing(),
        kPageTimeout);
    QCOMPARE(m_current->Video()->Duration(), -1.0);
    QCOMPARE(m_current->Video()->Position(), -1.0);
    bool ok = false;
    QCOMPARE(Playerctl({ u"position"_s }).output.toDouble(&ok), 0.0);
    QVERIFY(ok);
    QCOMPARE(Playerctl({ u"metadata"_s, u"mpris:length"_s }).output, QString());
    // Its pause and its going keep nothing.
    LeaveFilm();
    auto* keeper = PlayPane()->findChild<ResumeKeeper*>();
    QTRY_VERIFY_WITH_TIMEOUT(!keeper->HasDeferredWrites(), kPageTimeout);
    std::atomic<bool> drained = false;
    RunInLibraryQueue([&drained] { drained = true; });
    QTRY_VERIFY_WITH_TIMEOUT(drained.load(), kPageTimeout);
    QCOMPARE(LoadPlayPosition(file, address), std::nullopt);
}

void TestMediaPlayer::PrerollIsCurrentWhileItPlays()
{
    constexpr int kFilm = 4; // its player plays a pre-roll first
    const QString address = FramePlayPageAddress(m_site, kFilm);
    const QString file = LibraryFilePath();
    const auto adPaused = [&] {
        return RunScriptAndWait(PlayPane()->page(),
            u"window.playerState && window.playerState.ad ? window.playerState.adPaused : null"_s,
            kPageTimeout)
            .value_or(QVariant());
    };
    LeaveFilm();
    OpenPlayPage(address);
    // The advertisement plays: it is what the desktop's controls show and pause.
    QTRY_VERIFY_WITH_TIMEOUT(m_current->Video()->Duration() > 0, kPageTimeout);
    QVERIFY2(m_current->Video()->Duration() < CurrentResumeRules().minimumSeconds,
        qPrintable(QString::number(m_current->Video()->Duration())));
    QTRY_COMPARE_WITH_TIMEOUT(m_current->Video()->Elements().size(), 2, kPageTimeout);
    QVERIFY(m_current->Video()->Duration() < CurrentResumeRules().minimumSeconds);
    QCOMPARE(Playerctl({ u"pause"_s }).exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(adPaused(), QVariant(true), kPageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(Playerctl({ u"status"_s }).output, u"Paused"_s, kPageTimeout);
    QCOMPARE(Playerctl({ u"play"_s }).exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(adPaused(), QVariant(false), kPageTimeout);
    // Its pause kept nothing: the film has not played yet.
    auto* keeper = PlayPane()->findChild<ResumeKeeper*>();
    QTRY_VERIFY_WITH_TIMEOUT(!keeper->HasDeferredWrites(), kPageTimeout);
    std::atomic<bool> drained = false;
    RunInLibraryQueue([&drained] { drained = true; });
    QTRY_VERIFY_WITH_TIMEOUT(drained.load(), kPageTimeout);
    QCOMPARE(LoadPlayPosition(file, address), std::nullopt);
    // Then the film, which the controls follow.
    WaitForFilmPlaying();
    QTRY_VERIFY_WITH_TIMEOUT(!ReadPageVideo(PlayPane()).paused, kPageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(Playerctl({ u"status"_s }).output, u"Playing"_s, kPageTimeout);
    QCOMPARE(Playerctl({ u"position"_s, u"40"_s }).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(ReadPageVideo(PlayPane()).currentTime >= 40, kPageTimeout);
    QCOMPARE(Playerctl({ u"pause"_s }).exitCode, 0);
    WaitForPaused(true);
    const double pausedAt = ReadPageVideo(PlayPane()).currentTime;
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(LoadPlayPosition(file, address).value_or(-1) - pausedAt) < 0.5, kPageTimeout);
    LeaveFilm();
}

void TestMediaPlayer::FramePlayersOwnFullscreen()
{
    const QString address = FramePlayPageAddress(m_site, 3);
    const QString file = LibraryFilePath();
    const auto frameFullscreen = [&] {
        return RunScriptAndWait(PlayPane()->page(),
            u"!!(window.playerState && window.playerState.fullscreen)"_s, kPageTimeout)
            .value_or(false)
            .toBool();
    };
    // The player's own button, at the right end of its control bar along the frame's foot.
    const auto pressButton = [&] {
        const QVariantList foot = RunScriptAndWait(PlayPane()->page(),
            u"(function () { var r = document.getElementById('player-frame')"
            ".getBoundingClientRect(); return [r.right, r.bottom]; })()"_s,
            kPageTimeout)
                                      .value_or(QVariant())
                                      .toList();
        const bool full = FullscreenPane() != nullptr;
        QWidget* target = PlayPane()->focusProxy();
        const QPoint at = full
            ? QPoint(target->width() - 30, target->height() - 20)
            : QPoint(int(foot.value(0).toDouble()) - 30, int(foot.value(1).toDouble()) - 20);
        // A page that has only just loaded may not take input yet.
        for (int attempt = 0; attempt < 20; ++attempt) {
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
            if (QTest::qWaitFor([&] { return (FullscreenPane() != nullptr) != full; }, 1000))
                return true;
        }
        return false;
    };
    LeaveFilm();
    OpenPlayPage(address);
    WaitForFilmPlaying();
    QTRY_VERIFY_WITH_TIMEOUT(ReadPageVideo(PlayPane()).read, kPageTimeout);

    QVERIFY(pressButton());
    QCOMPARE(FullscreenPane(), PlayPane());
    QTRY_VERIFY_WITH_TIMEOUT(frameFullscreen(), kPageTimeout);
    QCOMPARE(PlayPane()->window()->geometry(), PlayPane()->screen()->geometry());
    // The desktop's controls and the kept position go on while the frame fills the screen.
    QCOMPARE(Playerctl({ u"position"_s, u"100"_s }).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(ReadPageVideo(PlayPane()).currentTime - 100) < 1, kPageTimeout);
    QCOMPARE(Playerctl({ u"pause"_s }).exitCode, 0);
    WaitForPaused(true);
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(LoadPlayPosition(file, address).value_or(-1) - 100) < 1, kPageTimeout);
    QCOMPARE(Playerctl({ u"play"_s }).exitCode, 0);
    WaitForPaused(false);

    // Esc brings it back.
    QTest::keyClick(PlayPane()->window()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!FullscreenPane(), kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!frameFullscreen(), kPageTimeout);
    QCOMPARE(PlayPane()->window(), m_window);
    // And so does the button, pressed again.
    QVERIFY(pressButton());
    QTRY_VERIFY_WITH_TIMEOUT(frameFullscreen(), kPageTimeout);
    QVERIFY(pressButton());
    QTRY_VERIFY_WITH_TIMEOUT(!frameFullscreen(), kPageTimeout);
    QCOMPARE(PlayPane()->window(), m_window);
    QCOMPARE(Playerctl({ u"status"_s }).output, u"Playing"_s);
    LeaveFilm();
}

void TestMediaPlayer::KeysOnThePlayPane_data()
{
    QTest::addColumn<QString>("address");
    // Where the key goes: "click:" and an element of the page, clicked as a user would, or a
    // script; then a script that says when the focus is there.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("focusedWhen");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("pausedAfter");
    QTest::addColumn<double>("positionAfter"); // from 60; negative: moves on playing
    const QString film = m_player.Address(u"/film.html"_s);
    const QString intoFrame = u"document.querySelector('iframe').focus()"_s;
    const QString frameIsActive = u"document.activeElement === document.querySelector('iframe')"_s;
    QTest::newRow("Space, film in the page")
        << film << QString() << QString() << int(Qt::Key_Space) << false << -1.0;
    QTest::newRow("Left, film in the page")
        << film << QString() << QString() << int(Qt::Key_Left) << true << 55.0;
    QTest::newRow("Right, film in the page")
        << film << QString() << QString() << int(Qt::Key_Right) << true << 65.0;
    // The frame of another origin has the focus a moment after the page around it says so (a key
    // in between goes to neither), and once a frame has been on the whole screen a script's
    // focus() does not reach it at all: clicked, and its own word waited for.
    QTest::newRow("Space, film in a frame of another origin")
        << m_framing.Address(u"/framed-small-film.html"_s) << u"click:iframe"_s
        << u"window.frameFocused === true"_s << int(Qt::Key_Space) << false << -1.0;
    // The demo player takes Space and the arrows itself: they act once, as its own.
    QTest::newRow("Space, the demo frame player's own key")
        << FramePlayPageAddress(m_site, 1) << intoFrame << frameIsActive << int(Qt::Key_Space)
        << false << -1.0;
    QTest::newRow("Space in a text field")
        << m_player.Address(u"/film-and-field.html"_s) << u"click:input"_s
        << u"document.activeElement.localName === 'input'"_s << int(Qt::Key_Space) << true << 60.0;
    QTest::newRow("Space that the page keeps")
        << m_player.Address(u"/film-keeps-space.html"_s) << QString() << QString()
        << int(Qt::Key_Space) << true << 60.0;
}

void TestMediaPlayer::KeysOnThePlayPane()
{
    QFETCH(QString, address);
    QFETCH(QString, focus);
    QFETCH(QString, focusedWhen);
    QFETCH(int, key);
    QFETCH(bool, pausedAfter);
    QFETCH(double, positionAfter);
    LeaveFilm();
    OpenPage(address);
    WaitForFilmPlaying();
    m_current->Pause();
    WaitForPaused(true);
    m_current->SetPosition(60);
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(ReadPageVideo(PlayPane()).currentTime - 60) < 0.2, kPageTimeout);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    PlayPane()->setFocus();
    QTRY_VERIFY(
        PlayPane()->focusProxy() && QApplication::focusWidget() == PlayPane()->focusProxy());
    // The page has the focus (a key before that goes nowhere), then the element the row names.
    const auto pageSays = [&](const QString& script) {
        return RunScriptAndWait(PlayPane()->page(), script, kPageTimeout).value_or(false).toBool();
    };
    if (focus.startsWith(u"click:"_s)) {
        // Clicked as a user would: the element takes the focus, and the page with it.
        const QVariantList center = RunScriptAndWait(PlayPane()->page(),
            u"(function () { var r = document.querySelector('%1').getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()"_s.arg(focus.mid(6)),
            kPageTimeout)
                                        .value_or(QVariant())
                                        .toList();
        QCOMPARE(center.size(), 2);
        const QPoint at(int(center.at(0).toDouble()), int(center.at(1).toDouble()));
        QTRY_VERIFY_WITH_TIMEOUT(
            (QTest::mouseClick(PlayPane()->focusProxy(), Qt::LeftButton, {}, at),
                pageSays(focusedWhen)),
            kPageTimeout);
    } else if (!focus.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(pageSays(focus + u", "_s + focusedWhen), kPageTimeout);
    }

    QTest::keyClick(m_window->windowHandle(), Qt::Key(key));
    if (positionAfter >= 0 && positionAfter != 60)
        QTRY_VERIFY_WITH_TIMEOUT(
            std::abs(ReadPageVideo(PlayPane()).currentTime - positionAfter) < 0.5, kPageTimeout);
    else if (!pausedAfter)
        WaitForPaused(false);
    // Then Right, out of any text field: once it has acted, the first key has done all it does.
    QVERIFY(RunScriptAndWait(PlayPane()->page(),
        u"if (document.activeElement && document.activeElement.localName === 'input')"
        " document.activeElement.blur(); true"_s,
        kPageTimeout));
    const double from = positionAfter >= 0 ? positionAfter : ReadPageVideo(PlayPane()).currentTime;
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Right);
    QTRY_VERIFY_WITH_TIMEOUT(ReadPageVideo(PlayPane()).currentTime >= from + 4.5, kPageTimeout);
    QCOMPARE(ReadPageVideo(PlayPane()).paused, pausedAfter);
    LeaveFilm();
}

TESSIK_PROGRAM_TEST_MAIN(TestMediaPlayer)
#include "tst_media_player.moc"
