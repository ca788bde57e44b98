#include "ui/startup_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

bool StartupTraced()
{
    static const bool on = std::getenv("TESSIK_STARTUP_TRACE") != nullptr;
    return on;
}

void TraceStartup(const char* step)
{
    if (!StartupTraced())
        return;
    const double ms = std::chrono::duration<double, std::milli>(
        std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    // One write per line, so lines of several threads never interleave.
    std::fprintf(stderr, "tessik: startup %.3f %s\n", ms, step);
}
