// The players' library worker.
#include "media/library_queue.h"

#include "ui/ui_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {
struct LibraryQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> work;
    bool started = false;
};

// Never destroyed: the detached thread may still wait on it while the program ends.
LibraryQueue& Queue()
{
    static auto* queue = new LibraryQueue;
    return *queue;
}

void Serve(LibraryQueue& queue)
{
    for (;;) {
        std::function<void()> next;
        {
            std::unique_lock lock(queue.mutex);
            queue.wake.wait(lock, [&] { return !queue.work.empty(); });
            next = std::move(queue.work.front());
            queue.work.pop_front();
        }
        next();
    }
}
}

bool RunInLibraryQueue(std::function<void()> work)
{
    LibraryQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.work.push_back(std::move(work));
    if (!queue.started) {
        // Without a thread nothing serves the queue, which then holds this piece alone: it goes,
        // and the next piece tries again.
        queue.started = StartWorker([&queue] { Serve(queue); });
        if (!queue.started) {
            queue.work.pop_back();
            return false;
        }
    }
    queue.wake.notify_one();
    return true;
}
