#pragma once
// A process in which the system refuses new threads, for as long as a RefusedThreads lives.

#include "ui/ui_thread.h"

#include <atomic>
#include <cstdio>
#include <future>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

// Caps the address space just above what is in use, so that no new thread's stack fits, and
// starts workers that wait until one is refused: the stacks of ended threads are kept for reuse,
// so a cap alone still lets a few start. Lift() (or the end of its scope) takes the cap away and
// lets the held workers end. Not under AddressSanitizer, whose shadow memory does not fit under
// such a cap. The test's thread only.
class RefusedThreads {
public:
    RefusedThreads()
    {
        if (getrlimit(RLIMIT_AS, &m_before) != 0)
            return;
        rlimit tight = m_before;
        tight.rlim_cur = AddressSpaceInUse() + 1024 * 1024;
        if (setrlimit(RLIMIT_AS, &tight) != 0)
            return;
        m_capped = true;
        while (m_held < 64 && !m_refusing) {
            if (StartWorker([released = m_released, ran = m_ran] {
                    ++*ran;
                    released.wait();
                }))
                ++m_held;
            else
                m_refusing = true;
        }
    }
    ~RefusedThreads() { Lift(); }
    RefusedThreads(const RefusedThreads&) = delete;
    RefusedThreads& operator=(const RefusedThreads&) = delete;

    // True when the last start was refused, so the next one is too until Lift().
    bool Refusing() const { return m_refusing; }
    // How many workers were started and are held.
    int Held() const { return m_held; }
    // How many of them have run.
    int Ran() const { return *m_ran; }

    void Lift()
    {
        if (m_capped)
            setrlimit(RLIMIT_AS, &m_before);
        m_capped = false;
        if (!m_lifted)
            m_release.set_value();
        m_lifted = true;
    }

private:
    // The process's address space as it is now, from /proc/self/statm (in pages).
    static rlim_t AddressSpaceInUse()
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

    rlimit m_before {};
    bool m_capped = false;
    bool m_refusing = false;
    bool m_lifted = false;
    int m_held = 0;
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    std::shared_ptr<std::atomic<int>> m_ran = std::make_shared<std::atomic<int>>(0);
};
