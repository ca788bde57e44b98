// Property access from worker threads: each call runs on the UI thread and is done when it
// returns, also while several workers call at once and while a modal box is open.
#include "ui/form.h"
#include "ui/labels.h"
#include "ui/message_box.h"
#include "ui/ui_thread.h"
#include "ui_test_workers.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <latch>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int kWorkers = 8;
constexpr int kSteps = 200;
constexpr int kWaitMs = 60000;

enum class Property { Caption, Visibility };

// Each worker owns one label: a read after its own write must see that write.
struct Controls {
    QWidget host;
    QList<Label*> labels;

    Controls()
    {
        for (int i = 0; i < kWorkers; ++i) {
            auto* label = new Label(&host);
            label->setGeometry(0, i * 10, 100, 10);
            labels << label;
        }
        host.show();
    }
};

// Writes and reads back the worker's own label; gives the number of reads that missed a write.
int WriteAndReadBack(Label* label, int worker, Property property, int steps)
{
    int missed = 0;
    for (int step = 0; step < steps; ++step) {
        if (property == Property::Caption) {
            const QString text = u"worker %1 step %2"_s.arg(worker).arg(step);
            OnUiThread([&] { label->SetCaption(text); });
            if (OnUiThread([&] { return label->Caption(); }) != text)
                ++missed;
        } else {
            const bool visible = step % 2 == 0;
            OnUiThread([&] { label->setVisible(visible); });
            if (OnUiThread([&] { return ControlVisible(label); }) != visible)
                ++missed;
        }
    }
    return missed;
}
}

Q_DECLARE_METATYPE(Property)

class TestUiThread : public QObject {
    Q_OBJECT

private slots:
    void WorkRunsOnTheUiThread()
    {
        QThread* uiThread = QCoreApplication::instance()->thread();
        QCOMPARE(OnUiThread([] { return QThread::currentThread(); }), uiThread);

        TestWorkers workers;
        std::atomic<QThread*> ranOn = nullptr;
        std::atomic<QThread*> worker = nullptr;
        workers.Start(1, [&](int) {
            worker = QThread::currentThread();
            ranOn = OnUiThread([] { return QThread::currentThread(); });
        });
        QTRY_COMPARE_WITH_TIMEOUT(workers.Finished(), 1, kWaitMs);
        QCOMPARE(ranOn.load(), uiThread);
        QVERIFY(worker.load() != uiThread);
    }

    void ConcurrentWritesReadBack_data()
    {
        QTest::addColumn<Property>("property");
        QTest::newRow("label caption") << Property::Caption;
        QTest::newRow("control visibility") << Property::Visibility;
    }

    void ConcurrentWritesReadBack()
    {
        QFETCH(Property, property);

        Controls controls;
        std::vector<std::atomic<int>> missed(kWorkers);
        TestWorkers workers;
        workers.Start(kWorkers,
            [&](int i) { missed[i] = WriteAndReadBack(controls.labels[i], i, property, kSteps); });
        QTRY_COMPARE_WITH_TIMEOUT(workers.Finished(), kWorkers, kWaitMs);
        for (int i = 0; i < kWorkers; ++i) {
            QCOMPARE(missed[i].load(), 0);
            // The last write of each worker is what the UI thread sees afterwards.
            if (property == Property::Caption)
                QCOMPARE(
                    controls.labels[i]->Caption(), u"worker %1 step %2"_s.arg(i).arg(kSteps - 1));
            else
                QCOMPARE(ControlVisible(controls.labels[i]), (kSteps - 1) % 2 == 0);
        }
    }

    // One control written by every worker at once: each call is whole, so the control ends with
    // one worker's last text, never a mixture.
    void SharedControlEndsWithOneWholeWrite()
    {
        Controls controls;
        Label* shared = controls.labels[0];
        TestWorkers workers;
        workers.Start(kWorkers, [&](int i) {
            for (int step = 0; step < kSteps; ++step)
                OnUiThread([&] { shared->SetCaption(u"worker %1 step %2"_s.arg(i).arg(step)); });
        });
        QTRY_COMPARE_WITH_TIMEOUT(workers.Finished(), kWorkers, kWaitMs);
        QStringList lastWrites;
        for (int i = 0; i < kWorkers; ++i)
            lastWrites << u"worker %1 step %2"_s.arg(i).arg(kSteps - 1);
        QVERIFY2(lastWrites.contains(shared->Caption()), qPrintable(shared->Caption()));
    }

    // The box's own event loop serves the workers; the box is closed only once they are done.
    void WorkersCompleteWhileAModalBoxIsOpen()
    {
        Controls controls;
        std::vector<std::atomic<int>> missed(kWorkers);
        std::latch boxOpen(1);
        TestWorkers workers;
        workers.Start(kWorkers, [&](int i) {
            boxOpen.wait();
            missed[i] = WriteAndReadBack(controls.labels[i], i, Property::Caption, kSteps / 4);
        });

        bool modalWhenWorkersStarted = false;
        bool closedAfterWorkers = false;
        // Bound to this scope, as it reads the locals: never run after the test has returned.
        QObject boxScope;
        QTimer::singleShot(0, &boxScope, [&] {
            modalWhenWorkersStarted = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (modalWhenWorkersStarted)
                boxOpen.count_down();
        });
        // Polls for the workers inside the box's loop; gives up (and fails) only after long.
        QElapsedTimer sinceOpen;
        sinceOpen.start();
        QTimer closer;
        closer.setInterval(5);
        connect(&closer, &QTimer::timeout, this, [&] {
            const bool done = workers.Finished() == kWorkers;
            if (!done && sinceOpen.elapsed() < kWaitMs)
                return;
            closedAfterWorkers = done;
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                box->accept();
        });
        closer.start();
        ShowMessage(u"工作线程运行中"_s);
        closer.stop();
        if (!modalWhenWorkersStarted) {
            // The box never ran its loop: let the workers go so that they can finish.
            boxOpen.count_down();
            QTRY_COMPARE_WITH_TIMEOUT(workers.Finished(), kWorkers, kWaitMs);
        }

        QVERIFY(modalWhenWorkersStarted);
        QVERIFY(closedAfterWorkers);
        for (int i = 0; i < kWorkers; ++i)
            QCOMPARE(missed[i].load(), 0);
    }
};

QTEST_MAIN(TestUiThread)
#include "tst_ui_thread.moc"
