// Starting workers, their stop-aware waits and their posts to the UI thread: a worker that cannot
// be started is reported, a stop ends a wait at once, a post never waits for the UI thread.
#include "ui/ui_thread.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>

#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {
constexpr auto kBound = 60s; // only a deadlock comes near it

// The process's address space as it is now, from /proc/self/statm (in pages).
rlim_t AddressSpaceInUse()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}
}

class TestWorkerThreads : public QObject {
    Q_OBJECT

private slots:
    void WorkerRunsOnAThreadOfItsOwn()
    {
        std::promise<QThread*> ranOn;
        QVERIFY(StartWorker([&ranOn] { ranOn.set_value(QThread::currentThread()); }));
        std::future<QThread*> thread = ranOn.get_future();
        QCOMPARE(thread.wait_for(kBound), std::future_status::ready);
        QVERIFY(thread.get() != QThread::currentThread());
    }

    // No room for another thread's stack: the start is refused, its work never runs and the
    // caller goes on, where a bare std::thread would end the program. Workers are started and
    // kept until one is refused, as the stacks of ended threads are kept for reuse.
    void FailedStartGivesFalse()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's shadow memory does not fit under a small address-space limit");
#endif
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        std::atomic<int> ran = 0;
        rlimit before {};
        QVERIFY(getrlimit(RLIMIT_AS, &before) == 0);
        rlimit tight = before;
        tight.rlim_cur = AddressSpaceInUse() + 1024 * 1024;
        QVERIFY(setrlimit(RLIMIT_AS, &tight) == 0);
        int started = 0;
        bool refused = false;
        while (started < 64 && !refused) {
            if (StartWorker([released, &ran] {
                    ++ran;
                    released.wait();
                }))
                ++started;
            else
                refused = true;
        }
        QVERIFY(setrlimit(RLIMIT_AS, &before) == 0);
        release.set_value();
        QVERIFY(refused);
        QTRY_COMPARE(ran.load(), started);
    }

    void WaitsUnlessStopped_data()
    {
        QTest::addColumn<bool>("stopBefore");
        QTest::addColumn<bool>("stopDuring");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<bool>("result");
        QTest::newRow("time passes") << false << false << 20 << true;
        QTest::newRow("nothing to wait") << false << false << 0 << true;
        QTest::newRow("stopped before") << true << false << 600000 << false;
        QTest::newRow("stopped during") << false << true << 600000 << false;
    }

    void WaitsUnlessStopped()
    {
        QFETCH(bool, stopBefore);
        QFETCH(bool, stopDuring);
        QFETCH(int, waitMs);
        QFETCH(bool, result);
        std::stop_source stop;
        if (stopBefore)
            stop.request_stop();
        std::promise<bool> waited;
        std::atomic<bool> waiting = false;
        QVERIFY(StartWorker([&] {
            waiting = true;
            waited.set_value(
                WaitUnlessStopped(stop.get_token(), std::chrono::milliseconds(waitMs)));
        }));
        std::future<bool> done = waited.get_future();
        if (stopDuring) {
            QTRY_VERIFY(waiting.load());
            stop.request_stop();
        }
        QCOMPARE(done.wait_for(kBound), std::future_status::ready);
        QCOMPARE(done.get(), result);
    }

    // The worker's post returns while the UI thread is busy here; the work runs once it serves
    // events, and there.
    void PostReturnsAtOnceAndRunsOnTheUiThread()
    {
        std::atomic<QThread*> ranOn = nullptr;
        std::promise<void> posted;
        QVERIFY(StartWorker([&] {
            PostToUiThread([&ranOn] { ranOn = QThread::currentThread(); });
            posted.set_value();
        }));
        QCOMPARE(posted.get_future().wait_for(kBound), std::future_status::ready);
        QVERIFY(!ranOn.load());
        QTRY_COMPARE(ranOn.load(), QCoreApplication::instance()->thread());
    }
};

QTEST_GUILESS_MAIN(TestWorkerThreads)
#include "tst_worker_threads.moc"
