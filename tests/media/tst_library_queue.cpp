// The players' library queue when the system gives it no thread: the program goes on, that piece
// of work is dropped, and the queue starts its thread with a later piece.
#include "media/library_queue.h"
#include "refused_threads.h"

#include <QTest>

#include <atomic>
#include <memory>

class TestLibraryQueue : public QObject {
    Q_OBJECT

private slots:
    void RefusedThreadDropsThatPieceAndALaterOneStartsIt()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's shadow memory does not fit under a small address-space limit");
#endif
        auto dropped = std::make_shared<std::atomic<bool>>(false);
        auto served = std::make_shared<std::atomic<bool>>(false);
        bool queuedWhileRefused = true;
        {
            RefusedThreads refused;
            QVERIFY(refused.Refusing());
            queuedWhileRefused = RunInLibraryQueue([dropped] { *dropped = true; });
        }
        QVERIFY(!queuedWhileRefused);
        QVERIFY(RunInLibraryQueue([served] { *served = true; }));
        QTRY_VERIFY(served->load());
        QVERIFY(!dropped->load());
    }
};

QTEST_GUILESS_MAIN(TestLibraryQueue)
#include "tst_library_queue.moc"
