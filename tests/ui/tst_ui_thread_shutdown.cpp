// Once the UI is shutting down, worker calls return at once and their work never runs, also
// for workers that were already waiting for the UI thread.
#include "ui/labels.h"
#include "ui/ui_thread.h"
#include "ui_test_workers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

#include <csignal>

#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kWaitMs = 60000;

// A worker held inside a signal handler cannot wake from its wait: it stands for a worker
// that the scheduler has not run yet when the UI thread gets to its call.
std::atomic<bool> g_hold { false };
std::atomic<bool> g_held { false };
void HoldingHandler(int)
{
    g_held = true;
    while (g_hold.load())
        ;
    g_held = false;
}

// Whether the thread sleeps in a wait (state S in its stat line).
bool Sleeping(pid_t tid)
{
    QFile stat(u"/proc/self/task/%1/stat"_s.arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "S";
}

// Spins without serving any event, so that nothing the workers posted can run meanwhile.
template <class Condition> bool SpinUntil(Condition condition)
{
    QDeadlineTimer guard(kWaitMs);
    while (!condition() && !guard.hasExpired())
        std::this_thread::yield();
    return condition();
}
}

class TestUiThreadShutdown : public QObject {
    Q_OBJECT

private slots:
    // Runs first: until shutdown, calls are served as usual.
    void ServedBeforeShutdown()
    {
        QVERIFY(!UiShuttingDown());
        TestWorkers workers;
        std::atomic<int> value = 0;
        workers.Start(1, [&](int) { value = OnUiThread([] { return 7; }); });
        QTRY_COMPARE_WITH_TIMEOUT(workers.Finished(), 1, kWaitMs);
        QCOMPARE(value.load(), 7);
    }

    // Workers wait for calls the UI thread has not served. Shutdown lets them go without the UI
    // thread; when it next serves events, none of that work runs, also not the call of a
    // worker that has not woken up yet.
    void WaitingWorkersReturnOnShutdown()
    {
        constexpr int kCount = 5;
        Label label(nullptr);
        label.SetCaption(u"before"_s);
        std::atomic<int> ran = 0;
        std::vector<std::atomic<pid_t>> tids(kCount);
        std::vector<std::atomic<int>> results(kCount);
        TestWorkers workers;
        workers.Start(kCount, [&](int i) {
            tids[i] = pid_t(::syscall(SYS_gettid));
            results[i] = OnUiThread([&] {
                ++ran;
                label.SetCaption(u"written by a worker"_s);
                return 1;
            });
        });
        QVERIFY(SpinUntil([&] {
            for (const auto& tid : tids) {
                if (tid == 0 || !Sleeping(tid))
                    return false;
            }
            return true;
        }));

        struct sigaction action { };
        action.sa_handler = HoldingHandler;
        QCOMPARE(::sigaction(SIGUSR1, &action, nullptr), 0);
        g_hold = true;
        QCOMPARE(::syscall(SYS_tgkill, ::getpid(), tids[0].load(), SIGUSR1), 0L);
        QVERIFY(SpinUntil([] { return g_held.load(); }));

        SetUiShuttingDown();
        QVERIFY(SpinUntil([&] { return workers.Finished() == kCount - 1; }));

        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        g_hold = false;
        QTRY_COMPARE_WITH_TIMEOUT(workers.Finished(), kCount, kWaitMs);
        QCoreApplication::processEvents();

        QCOMPARE(ran.load(), 0);
        QCOMPARE(label.Caption(), u"before"_s);
        for (const std::atomic<int>& result : results)
            QCOMPARE(result.load(), 0); // the default value
    }

    void LaterCallsReturnAtOnce()
    {
        QVERIFY(UiShuttingDown());
        std::atomic<int> ran = 0;
        std::atomic<bool> visible = true;
        TestWorkers workers;
        workers.Start(3, [&](int) {
            OnUiThread([&] { ++ran; });
            visible = OnUiThread([&] {
                ++ran;
                return true;
            });
        });
        // A call that waited for the UI thread would never return here.
        QVERIFY(SpinUntil([&] { return workers.Finished() == 3; }));
        QCoreApplication::processEvents();
        QCOMPARE(ran.load(), 0);
        QCOMPARE(visible.load(), false);
    }

    // Posts are dropped, and a wait that ends gives false: a worker's loop stops at its next
    // step.
    void LaterPostsRunNothingAndWaitsEnd()
    {
        QVERIFY(UiShuttingDown());
        std::atomic<int> ran = 0;
        std::atomic<int> waitsFalse = 0;
        TestWorkers workers;
        workers.Start(3, [&](int) {
            PostToUiThread([&] { ++ran; });
            if (!WaitUnlessStopped({}, std::chrono::milliseconds(1)))
                ++waitsFalse;
        });
        QVERIFY(SpinUntil([&] { return workers.Finished() == 3; }));
        PostToUiThread([&] { ++ran; });
        QCoreApplication::processEvents();
        QCOMPARE(ran.load(), 0);
        QCOMPARE(waitsFalse.load(), 3);
    }
};

QTEST_MAIN(TestUiThreadShutdown)
#include "tst_ui_thread_shutdown.moc"
