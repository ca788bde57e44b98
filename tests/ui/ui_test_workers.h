#pragma once
// Worker threads for tests of the UI-thread helper: started together, waited for while the
// UI thread keeps serving them.

#include <QTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class TestWorkers {
public:
    TestWorkers() = default;
    TestWorkers(const TestWorkers&) = delete;
    TestWorkers& operator=(const TestWorkers&) = delete;

    // A worker that has not finished when the test gives up is left behind, not joined: it may
    // be blocked on the UI thread.
    ~TestWorkers()
    {
        for (std::thread& thread : m_threads) {
            if (m_finished == int(m_threads.size()))
                thread.join();
            else
                thread.detach();
        }
    }

    void Start(int count, std::function<void(int index)> work)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this, work, i] {
                work(i);
                ++m_finished;
            });
    }

    int Finished() const { return m_finished; }
    int Started() const { return int(m_threads.size()); }

private:
    std::vector<std::thread> m_threads;
    std::atomic<int> m_finished { 0 };
};
