// The hint thread nudges the window while the play pane shows and leaves it where it began,
// however early it is stopped.

#include "inert_handlers.h"
#include "program_test_main.h"
#include "shell/main_window.h"
#include "ui/form.h"
#include "ui/labels.h"
#include "ui/window_loader.h"

#include <QSignalSpy>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestPlayHints : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void StopsLeaveWindowInPlace_data();
    void StopsLeaveWindowInPlace();
    void HiddenPlayPaneChangesNothing();

private:
    QString HintText() const { return m_window->Get<Label>(u"播放遮蔽"_s)->Caption(); }
    Form* m_window = nullptr;
};

void TestPlayHints::initTestCase()
{
    m_window = LoadWindow(BuiltInDefinition(u"main"_s), InertHandlers(BuiltInDefinition(u"main"_s)));
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    SetHintWaits({ 40ms, 30ms, 300ms });
}

void TestPlayHints::StopsLeaveWindowInPlace_data()
{
    // When the stop comes: this many ms after the start (the jitter runs from 40 ms to at least
    // 490 ms, so a slower machine only moves these further into it), once the white-screen hint
    // shows (-1), or never (-2).
    QTest::addColumn<int>("stopAfterMs");
    QTest::addColumn<QString>("expectedHint");
    const QString rest = QString::fromUtf16(kRestReminder);
    const QString white = QString::fromUtf16(kWhiteScreenHint);
    QTest::newRow("stopped in the first wait") << 0 << rest;
    QTest::newRow("stopped early in the jitter") << 120 << rest;
    QTest::newRow("stopped late in the jitter") << 350 << rest;
    QTest::newRow("stopped during the hint wait") << -1 << white;
    QTest::newRow("runs to its end") << -2 << rest;
}

void TestPlayHints::StopsLeaveWindowInPlace()
{
    QFETCH(int, stopAfterMs);
    QFETCH(QString, expectedHint);
    m_window->Get<QWidget>(u"播放页"_s)->show();
    m_window->Get<Label>(u"播放遮蔽"_s)->SetCaption(QString::fromUtf16(kRestReminder));
    const QPoint start = m_window->pos();

    std::atomic<bool> finished = false;
    std::jthread hints([&](std::stop_token stop) {
        ShowPlayHints(stop);
        finished = true;
    });
    if (stopAfterMs >= 0) {
        QTest::qWait(stopAfterMs);
        hints.request_stop();
    } else if (stopAfterMs == -1) {
        QTRY_COMPARE_WITH_TIMEOUT(HintText(), QString::fromUtf16(kWhiteScreenHint), 10000);
        hints.request_stop();
    }
    QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
    QTest::qWait(50); // the window system's late answers to the last moves
    QCOMPARE(m_window->pos(), start);
    QCOMPARE(HintText(), expectedHint);
}

void TestPlayHints::HiddenPlayPaneChangesNothing()
{
    m_window->Get<QWidget>(u"播放页"_s)->hide();
    m_window->Get<Label>(u"播放遮蔽"_s)->SetCaption(u"unchanged"_s);
    QSignalSpy moved(m_window->windowHandle(), &QWindow::xChanged);
    std::atomic<bool> finished = false;
    std::jthread hints([&](std::stop_token stop) {
        ShowPlayHints(stop);
        finished = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(HintText(), u"unchanged"_s);
}

TESSIK_PROGRAM_TEST_MAIN(TestPlayHints)
#include "tst_play_hints.moc"
