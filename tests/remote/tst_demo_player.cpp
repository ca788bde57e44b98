// The demo site's frame player in a real browser pane: the film in the cross-origin frame plays
// through Media Source (its source a blob: address, its time advancing), after the pre-roll on
// films that have one, and the plain play page still plays its mp4.
#include "demo_server.h"
#include "demo_site.h"
#include "page_script.h"
#include "ui/browser_pane.h"
#include "web_engine_setup.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebEnginePage>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Generous: the machine may be busy with far more than this test.
constexpr int kPlayTimeout = 60000;

// The frame's newest state as the player posted it to the page, or an empty map.
QVariantMap PlayerState(BrowserPane& pane)
{
    return RunScriptAndWait(pane.page(), u"window.playerState"_s, 5000)
        .value_or(QVariant())
        .toMap();
}
}

class TestDemoPlayer : public QObject {
    Q_OBJECT

public:
    static void initMain() { PrepareWebEngineTest(); }

private:
    DemoServer m_server;
    std::unique_ptr<BrowserPane> m_pane;

    // Waits until the film in the frame has played past seconds, through Media Source.
    void WaitForFilmPast(double seconds)
    {
        QVariantMap state;
        const bool past = QTest::qWaitFor(
            [&] {
                state = PlayerState(*m_pane);
                return !state.value(u"ad"_s).toBool() && state.value(u"blobSource"_s).toBool()
                    && !state.value(u"paused"_s).toBool()
                    && state.value(u"currentTime"_s).toDouble() > seconds;
            },
            kPlayTimeout);
        QVERIFY2(past,
            qPrintable(u"the player says: %1"_s.arg(
                QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(state))
                                      .toJson(QJsonDocument::Compact)))));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        QVERIFY2(!m_server.PlayerFilesFolder().isEmpty(), "the demo player's files were not built");
        m_pane = std::make_unique<BrowserPane>(nullptr);
        m_pane->resize(995, 520);
        m_pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
    }

    void cleanupTestCase()
    {
        m_pane.reset();
        m_server.Stop();
    }

    void filmPlaysThroughMediaSource()
    {
        const DemoFilm& film = DemoFilms().front();
        QVERIFY(!film.preroll);
        m_pane->SetAddress(m_server.SiteAddress() + u"video1/%1.html"_s.arg(film.number));
        WaitForFilmPast(1.0);
        const QVariantMap state = PlayerState(*m_pane);
        QVERIFY(state.value(u"duration"_s).toDouble() > 100);
        QCOMPARE(state.value(u"playbackRate"_s).toDouble(), 1.0);
        // The page itself cannot see into the player's frame: it is another origin.
        QCOMPARE(RunScriptAndWait(m_pane->page(),
                     u"(() => { try { return !!document.getElementById('player-frame')"
                     ".contentDocument; } catch (e) { return 'refused'; } })()"_s,
                     5000)
                     .value_or(QVariant()),
            QVariant(false));
    }

    void preRollThenFilm()
    {
        const auto found = std::find_if(DemoFilms().begin(), DemoFilms().end(),
            [](const DemoFilm& film) { return film.preroll; });
        QVERIFY(found != DemoFilms().end());
        m_pane->SetAddress(m_server.SiteAddress() + u"video1/%1.html"_s.arg(found->number));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QVariantMap state = PlayerState(*m_pane);
                return state.value(u"ad"_s).toBool()
                    && state.value(u"adCurrentTime"_s).toDouble() > 0.5
                    && state.value(u"paused"_s).toBool()
                    && state.value(u"currentTime"_s).toDouble() == 0;
            },
            kPlayTimeout));
        // The pre-roll plays to its end (7 s), then the film from its start.
        WaitForFilmPast(0.5);
        QVERIFY(PlayerState(*m_pane).value(u"currentTime"_s).toDouble() < 30);
    }

    void plainPlayPagePlaysTheMp4()
    {
        m_pane->SetAddress(m_server.SiteAddress() + u"video1/mp4/1.html"_s);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return RunScriptAndWait(m_pane->page(),
                    u"(v => !!v && v.currentSrc.endsWith('/site/media/clip.mp4') && !v.paused"
                    " && v.currentTime > 0.5)(document.querySelector('video#player'))"_s,
                    5000)
                    .value_or(QVariant())
                    .toBool();
            },
            kPlayTimeout));
    }
};

QTEST_MAIN(TestDemoPlayer)
#include "tst_demo_player.moc"
