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
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Generous: the machine may be busy with far more than this test.
constexpr int kPlayTimeout = 60000;

// The page's uncaught script errors, as the engine logs them, while it lives.
class UncaughtErrors {
public:
    UncaughtErrors() { s_previous = qInstallMessageHandler(&UncaughtErrors::Handle); }
    ~UncaughtErrors() { qInstallMessageHandler(s_previous); }
    static QStringList Seen() { return s_seen; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (qstrcmp(context.category, "js") == 0 && text.contains(u"Uncaught"_s))
            s_seen << text;
        s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_seen;
};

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

    // Loads the site's page at path and waits until it has loaded, so that no script reads the
    // page before.
    void Open(const QString& path)
    {
        QSignalSpy loaded(m_pane.get(), &QWebEngineView::loadFinished);
        m_pane->SetAddress(m_server.SiteAddress() + path);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kPlayTimeout);
        QVERIFY(loaded.last().at(0).toBool());
    }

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

    void FilmPlaysThroughMediaSource()
    {
        const DemoFilm& film = DemoFilms().front();
        QVERIFY(!film.preroll);
        Open(u"video1/%1.html"_s.arg(film.number));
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

    void PreRollThenFilm()
    {
        const auto found = std::find_if(DemoFilms().begin(), DemoFilms().end(),
            [](const DemoFilm& film) { return film.preroll; });
        QVERIFY(found != DemoFilms().end());
        const UncaughtErrors errors;
        Open(u"video1/%1.html"_s.arg(found->number));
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
        // Nothing of the pre-roll's is still at work once it has gone.
        QVERIFY2(UncaughtErrors::Seen().isEmpty(), qPrintable(UncaughtErrors::Seen().join(u'\n')));
    }

    // Keys pressed in the player's frame are its own: speed, pause and seek act on the film.
    void PlayerKeys()
    {
        Open(u"video1/1.html"_s);
        WaitForFilmPast(0.5);
        // Focus into the frame: a click on the controls' bar, beside its buttons.
        const QVariantList frame = RunScriptAndWait(m_pane->page(),
            u"(r => [r.left, r.bottom])(document.getElementById('player-frame')"
            ".getBoundingClientRect())"_s,
            5000)
                                       .value_or(QVariant())
                                       .toList();
        QCOMPARE(frame.size(), 2);
        QWidget* input = m_pane->focusProxy();
        QVERIFY(input);
        QTest::mouseClick(input, Qt::LeftButton, {},
            QPoint(int(frame.at(0).toDouble()) + 4, int(frame.at(1).toDouble()) - 20));

        const auto state = [&](const QString& key) { return PlayerState(*m_pane).value(key); };
        QTest::keyClick(input, Qt::Key_Greater, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(state(u"playbackRate"_s).toDouble(), 1.25, 10000);
        QTest::keyClick(input, Qt::Key_K);
        QTRY_VERIFY_WITH_TIMEOUT(state(u"paused"_s).toBool(), 10000);
        const double before = state(u"currentTime"_s).toDouble();
        QTest::keyClick(input, Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(state(u"currentTime"_s).toDouble() >= before + 4.9, 10000);
        QTest::keyClick(input, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!state(u"paused"_s).toBool(), 10000);
    }

    void PlainPlayPagePlaysTheMp4()
    {
        Open(u"video1/mp4/1.html"_s);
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
