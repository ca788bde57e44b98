// The players' library worker.
#include "media/library_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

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

void RunInLibraryQueue(std::function<void()> work)
{
    LibraryQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.work.push_back(std::move(work));
    if (!queue.started) {
        queue.started = true;
        std::thread(Serve, std::ref(queue)).detach();
    }
    queue.wake.notify_one();
}
