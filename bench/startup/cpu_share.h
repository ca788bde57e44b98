// What a process tree costs in CPU over a stretch of wall time: idle, panels open, a film playing.
#pragma once

#include "not_measured.h"

#include <QMap>
#include <QString>

#include <sys/types.h>

namespace StartupBench {
struct CpuShare {
    double tree = kNone; // percent of one core
    double program = kNone; // the root process alone
    // Percent of one core by kind of process: "browser" (the root), and Chromium's own process
    // types ("renderer", "gpu-process", "utility", "zygote"); Qt's engine forks its pages from a
    // zygote without renaming them, so a zygote's child counts as "renderer".
    QMap<QString, double> byKind;
    // Percent of one core by kind of process and thread name ("browser/VizCompositorTh",
    // "gpu-process/VizCompositorTh"); a process's first thread is "KIND/main", whatever its name.
    QMap<QString, double> byThread;
};

// CPU time of a process tree over a stretch of wall time, from every thread's schedstat
// (nanoseconds, where /proc/PID/stat counts 10-ms ticks). Threads are read every 200 ms: one
// that appears meanwhile counts from zero, one that ends keeps what it had last been seen with.
// Serves events while it measures; with listThreads, prints the busiest threads.
CpuShare MeasureCpu(pid_t root, int seconds, bool listThreads = false);
}
