/*
 * Runs work on the UI thread through its event queue, with or without waiting, until shutdown
 * begins. RunAndWait shares a Call with the queued lambda, and the flags in it, guarded by
 * g_mutex, settle whether the work runs or the worker gives up.
 */
#include "ui/ui_thread.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {
// One mutex and condition for all waiting workers: shutdown must wake every one of them.
std::mutex g_mutex;
std::condition_variable g_changed;
std::atomic<bool> g_shuttingDown { false };

struct Call {
    std::function<void()> work;
    bool running = false;
    bool done = false;
    bool abandoned = false;
};
}

void SetUiShuttingDown()
{
    {
        // Set under the mutex, so a worker that has just tested its condition but is not yet
        // asleep cannot miss the wake-up.
        std::lock_guard lock(g_mutex);
        g_shuttingDown = true;
    }
    g_changed.notify_all();
}

bool UiShuttingDown() { return g_shuttingDown; }

// Not for the UI thread itself: the queued call could not run while it waits.
bool ui_thread_detail::RunAndWait(const std::function<void()>& work)
{
    if (g_shuttingDown)
        return false;
    // Shared, because the queued lambda can outlive the wait of a worker that gave up.
    auto call = std::make_shared<Call>();
    call->work = work; // refers to the worker's stack: it runs only while the worker waits
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [call] {
            {
                std::lock_guard lock(g_mutex);
                // After shutdown nothing more runs: the worker is returning its default.
                if (call->abandoned || g_shuttingDown)
                    return;
                call->running = true;
            }
            call->work();
            {
                std::lock_guard lock(g_mutex);
                call->done = true;
            }
            g_changed.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock lock(g_mutex);
    // Work already running is waited for even during shutdown, since it still uses the worker's
    // stack.
    g_changed.wait(lock, [&] { return call->done || (g_shuttingDown && !call->running); });
    if (!call->done) {
        call->abandoned = true;
        return false;
    }
    return true;
}

void PostToUiThread(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || g_shuttingDown)
        return;
    QMetaObject::invokeMethod(
        app,
        [work = std::move(work)] {
            if (!g_shuttingDown)
                work();
        },
        Qt::QueuedConnection);
}

bool WaitUnlessStopped(std::stop_token stop, std::chrono::milliseconds time)
{
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_for(lock, stop, time, [] { return false; });
    return !stop.stop_requested() && !g_shuttingDown;
}
