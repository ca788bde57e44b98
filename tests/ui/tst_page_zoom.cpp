// Page zoom: its steps, kept per host in the user's settings and given back to every page of
// that host, and Ctrl + wheel in our steps rather than the engine's.
#include "fixture_server.h"
#include "page_script.h"
#include "ui/browser_pane.h"
#include "ui/page_zoom.h"
#include "ui/user_settings.h"
#include "web_engine_setup.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWheelEvent>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int kLoadMs = 15000;
}

class TestPageZoom : public QObject {
    Q_OBJECT

public:
    static void initMain() { PrepareWebEngineTest(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Port() > 0);
        m_server.OnBody(
            u"/page"_s, "<html><body><p>page</p></body></html>", "text/html; charset=utf-8");
    }
    void cleanupTestCase() { m_server.Stop(); }
    void init() { UserSettings().remove(u"zoom"_s); }

    void Steps_data();
    void Steps();
    void KeptPerHost();
    void WheelZoomsInOurSteps();

private:
    // The same page under two hosts: 127.0.0.1 and localhost.
    QString Page(const QString& host) const
    {
        return u"http://%1:%2/page"_s.arg(host).arg(m_server.Port());
    }
    static std::unique_ptr<BrowserPane> ShownPane()
    {
        auto pane = std::make_unique<BrowserPane>(nullptr);
        pane->resize(640, 400);
        pane->show();
        return pane;
    }
    static void Load(BrowserPane* pane, const QString& address)
    {
        QSignalSpy loaded(pane, &QWebEngineView::loadFinished);
        pane->SetAddress(address);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && !pane->page()->isLoading(), kLoadMs);
    }

    FixtureServer m_server;
};

void TestPageZoom::Steps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<ZoomChange>("change");
    QTest::addColumn<int>("expected");
    QTest::newRow("in from 100") << 100 << ZoomChange::In << 110;
    QTest::newRow("out from 100") << 100 << ZoomChange::Out << 90;
    QTest::newRow("in at the top stays") << 300 << ZoomChange::In << 300;
    QTest::newRow("out at the bottom stays") << 25 << ZoomChange::Out << 25;
    QTest::newRow("in between steps") << 160 << ZoomChange::In << 175;
    QTest::newRow("out between steps") << 160 << ZoomChange::Out << 150;
    QTest::newRow("in beyond the top") << 500 << ZoomChange::In << 300;
    QTest::newRow("out below the bottom") << 10 << ZoomChange::Out << 25;
    QTest::newRow("reset") << 250 << ZoomChange::Reset << 100;
}

void TestPageZoom::Steps()
{
    QFETCH(int, from);
    QFETCH(ZoomChange, change);
    QFETCH(int, expected);
    QCOMPARE(SteppedZoom(from, change), expected);
}

void TestPageZoom::KeptPerHost()
{
    auto pane = ShownPane();
    Load(pane.get(), Page(u"127.0.0.1"_s));
    ZoomPane(pane.get(), ZoomChange::In);
    ZoomPane(pane.get(), ZoomChange::In);
    QCOMPARE(PaneZoom(pane.get()), 125);
    QCOMPARE(UserSettings().value(u"zoom/127.0.0.1"_s).toInt(), 125);
    auto* notice = pane->findChild<QLabel*>(u"窗格提示"_s);
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->text(), u"缩放 125%"_s);

    // Another host has its own zoom; coming back gives this host's again.
    Load(pane.get(), Page(u"localhost"_s));
    QCOMPARE(PaneZoom(pane.get()), 100);
    Load(pane.get(), Page(u"127.0.0.1"_s));
    QCOMPARE(PaneZoom(pane.get()), 125);

    // A pane made later (as after a restart) reads it from the settings file.
    auto later = ShownPane();
    Load(later.get(), Page(u"127.0.0.1"_s));
    QCOMPARE(PaneZoom(later.get()), 125);

    // Back to 100 %, the host is forgotten.
    ZoomPane(later.get(), ZoomChange::Reset);
    QVERIFY(!UserSettings().contains(u"zoom/127.0.0.1"_s));
    QCOMPARE(PaneZoom(pane.get()), 100);
}

void TestPageZoom::WheelZoomsInOurSteps()
{
    auto pane = ShownPane();
    Load(pane.get(), Page(u"127.0.0.1"_s));
    QTRY_VERIFY(pane->focusProxy());
    QWidget* input = pane->focusProxy();
    // Two notches: ours go 100 → 110 → 125, the engine's own would give 120.
    for (int notch = 0; notch < 2; ++notch) {
        const QPointF inside(50, 50);
        QWheelEvent wheel(inside, input->mapToGlobal(inside), QPoint(), QPoint(0, 120),
            Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(input, &wheel);
    }
    QCOMPARE(PaneZoom(pane.get()), 125);
    // The page itself is laid out at that zoom, and the engine made no step of its own on top.
    QTRY_COMPARE_WITH_TIMEOUT(RunScriptAndWait(pane->page(), u"window.devicePixelRatio"_s, kLoadMs)
                                  .value_or(0)
                                  .toDouble(),
        1.25, kLoadMs);
    QCOMPARE(PaneZoom(pane.get()), 125);
    QCOMPARE(UserSettings().value(u"zoom/127.0.0.1"_s).toInt(), 125);
}

QTEST_MAIN(TestPageZoom)
#include "tst_page_zoom.moc"
