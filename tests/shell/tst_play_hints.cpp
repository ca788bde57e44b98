// The hint thread nudges the window while the play pane shows and leaves it where it began,
// however early it is stopped.

#include "change_runtime_settings.h"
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

namespace {
// Counts the window's moves as they happen: each nudge is a move there and one back.
class MoveCounter : public QObject {
public:
    explicit MoveCounter(QWidget* window) { window->installEventFilter(this); }
    int Moves() const { return m_moves; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move)
            ++m_moves;
        return false;
    }

private:
    int m_moves = 0;
};
}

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
    m_window
        = LoadWindow(BuiltInDefinition(u"main"_s), InertHandlers(BuiltInDefinition(u"main"_s)));
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    ChangeRuntimeSettings([](RuntimeSettings& s) { s.hintWaits = { 40ms, 30ms, 300ms }; });
}

void TestPlayHints::StopsLeaveWindowInPlace_data()
{
    // When the stop comes: at once, once the window has made this many moves (the jitter makes
    // 60: 15 passes of two nudges, each a move there and one back), once the white-screen hint
    // shows (-1), or never (-2).
    QTest::addColumn<int>("stopAfterMoves");
    QTest::addColumn<QString>("expectedHint");
    const QString rest = QString::fromUtf16(kRestReminder);
    const QString white = QString::fromUtf16(kWhiteScreenHint);
    QTest::newRow("stopped in the first wait") << 0 << rest;
    QTest::newRow("stopped early in the jitter") << 6 << rest;
    QTest::newRow("stopped late in the jitter") << 46 << rest;
    QTest::newRow("stopped during the hint wait") << -1 << white;
    QTest::newRow("runs to its end") << -2 << rest;
}

void TestPlayHints::StopsLeaveWindowInPlace()
{
    QFETCH(int, stopAfterMoves);
    QFETCH(QString, expectedHint);
    m_window->Get<QWidget>(u"播放页"_s)->show();
    m_window->Get<Label>(u"播放遮蔽"_s)->SetCaption(QString::fromUtf16(kRestReminder));
    const QPoint start = m_window->pos();
    MoveCounter counter(m_window);

    std::atomic<bool> finished = false;
    std::jthread hints([&](std::stop_token stop) {
        ShowPlayHints(stop);
        finished = true;
    });
    if (stopAfterMoves >= 0) {
        QTRY_VERIFY_WITH_TIMEOUT(counter.Moves() >= stopAfterMoves, 10000);
        hints.request_stop();
    } else if (stopAfterMoves == -1) {
        QTRY_COMPARE_WITH_TIMEOUT(HintText(), QString::fromUtf16(kWhiteScreenHint), 10000);
        hints.request_stop();
    }
    QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
    // The window system may answer the last moves late: wait for where the window settles.
    QTRY_COMPARE(m_window->pos(), start);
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
