/*
 * Shares one set of test seams between threads, copied in and out under a mutex.
 */
#include "seams/test_seams.h"

#include <mutex>

namespace {
std::mutex g_mutex;
TestSeams g_seams;
}

TestSeams Seams()
{
    const std::lock_guard lock(g_mutex);
    return g_seams;
}

void SetSeams(const TestSeams& seams)
{
    const std::lock_guard lock(g_mutex);
    g_seams = seams;
}
