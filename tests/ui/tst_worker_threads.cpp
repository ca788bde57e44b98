// Starting workers, their stop-aware waits and their posts to the UI thread: a worker that cannot
// be started is reported, a stop ends a wait at once, a post never waits for the UI thread, and a
// post for an owner is dropped once the owner is gone.
#include "refused_threads.h"
#include "ui/ui_thread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

using namespace std::chrono_literals;

namespace {
constexpr auto kBound = 60s; // only a deadlock comes near it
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
    // caller goes on, where a bare std::thread would end the program.
    void FailedStartGivesFalse()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's shadow memory does not fit under a small address-space limit");
#endif
        RefusedThreads refused;
        const bool refusing = refused.Refusing();
        refused.Lift();
        QVERIFY(refusing);
        QTRY_COMPARE(refused.Ran(), refused.Held());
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

    void PostForAnOwnerRunsWhileItLives_data()
    {
        QTest::addColumn<bool>("ownerDeleted");
        QTest::newRow("owner still there") << false;
        QTest::newRow("owner deleted before the UI thread gets to it") << true;
    }

    // A result for an owner that is gone is dropped, not handed to a deleted object.
    void PostForAnOwnerRunsWhileItLives()
    {
        QFETCH(bool, ownerDeleted);
        auto owner = std::make_unique<QObject>();
        std::atomic<QObject*> ranWith = nullptr;
        std::atomic<bool> after = false;
        std::promise<void> posted;
        QVERIFY(StartWorker([&, guard = QPointer(owner.get())] {
            PostToUiThread(guard, [&ranWith](QObject& alive) { ranWith = &alive; });
            // Queued behind it: once this has run, so has the owner's work, if at all.
            PostToUiThread([&after] { after = true; });
            posted.set_value();
        }));
        QCOMPARE(posted.get_future().wait_for(kBound), std::future_status::ready);
        QObject* const expected = ownerDeleted ? nullptr : owner.get();
        if (ownerDeleted)
            owner.reset();
        QTRY_VERIFY(after.load());
        QCOMPARE(ranWith.load(), expected);
    }
};

QTEST_GUILESS_MAIN(TestWorkerThreads)
#include "tst_worker_threads.moc"
