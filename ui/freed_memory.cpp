#include "ui/freed_memory.h"

#include "ui/ui_thread.h"

#include <QPointer>
#include <QTimer>

#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// Long enough for a load's or a switch's last frees to have happened.
constexpr std::chrono::milliseconds kQuietTime { 2000 };
}

void ReturnFreedMemorySoon()
{
#if defined(__GLIBC__)
    static QPointer<QTimer> timer;
    if (!timer) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setInterval(kQuietTime);
        // Trimming locks each heap in turn: a worker waits for them, not the window.
        QObject::connect(
            timer, &QTimer::timeout, timer, [] { StartWorker([] { malloc_trim(0); }); });
    }
    timer->start();
#endif
}
