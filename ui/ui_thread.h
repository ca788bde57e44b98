#pragma once
// The program's threads: starting workers, their stop-aware waits, and running their work on the
// UI thread.

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>
#include <type_traits>

namespace ui_thread_detail {
// Posts work to the UI thread and waits until it has run, or until the UI is shutting down.
// Gives false when the work was abandoned because of shutdown.
bool RunAndWait(const std::function<void()>& work);
}

// Marks the UI as going away: every waiting and future OnUiThread call returns at once.
// UI thread, before the program ends.
void SetUiShuttingDown();
bool UiShuttingDown();

// Runs work on the UI thread and gives its result; from the UI thread itself it is a direct
// call. Any thread. Blocks a worker until the UI thread has run it (modal loops included);
// after shutdown it runs nothing and gives a default value.
template <class Work> auto OnUiThread(Work&& work) -> std::invoke_result_t<Work>
{
    using Result = std::invoke_result_t<Work>;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return work();
    if constexpr (std::is_void_v<Result>) {
        ui_thread_detail::RunAndWait([&] { work(); });
    } else {
        std::optional<Result> result;
        ui_thread_detail::RunAndWait([&] { result.emplace(work()); });
        return result ? std::move(*result) : Result {};
    }
}

// Queues work for the UI thread and returns at once; once the UI is shutting down, or without an
// application, it runs nothing. Any thread.
void PostToUiThread(std::function<void()> work);

// Queues work for the UI thread, where it is given the owner, unless the owner is gone by then:
// the work is dropped, as it is once the UI is shutting down. owner is a guard taken on the UI
// thread (where the owner lives and is deleted) and only copied on the way, never read. Any
// thread; returns at once.
template <class Owner, class Work> void PostToUiThread(QPointer<Owner> owner, Work&& work)
{
    PostToUiThread([owner = std::move(owner), work = std::forward<Work>(work)]() mutable {
        if (Owner* alive = owner.data())
            work(*alive);
    });
}

// Starts work on a thread of its own that is never joined: at exit it is abandoned wherever it
// is. False when the system gives no thread (the work then never runs); nothing is retried.
// Any thread.
template <class Work> bool StartWorker(Work&& work)
{
    try {
        std::thread(std::forward<Work>(work)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// Waits for the time, waking at once on a stop request; false when a stop was requested before
// or during the wait, or the UI is shutting down. Worker threads.
bool WaitUnlessStopped(std::stop_token stop, std::chrono::milliseconds time);
