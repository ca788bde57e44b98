// What a process tree costs in memory.
#pragma once

#include "not_measured.h"

#include <QList>
#include <QMap>
#include <QString>

#include <sys/types.h>

namespace StartupBench {
// Memory of a process tree in MB: Pss, and the private part alone (what the tree would give back
// on ending, whoever else maps the same libraries; steadier when other programs run beside it).
struct Memory {
    double pss = kNone;
    double privateMb = kNone;
    double ownPagesMb = kNone;
};

// Reads the tree's smaps_rollup and (as root) its page maps; takes tens of milliseconds.
Memory MemoryOf(const QList<pid_t>& tree);
// The resident MB of one process by what it maps: each file by its name ("libcurl.so.4.8.0",
// "wqy-zenhei.ttc"), and "[heap]", "[stack]" and "[anon]" for its memory of no file.
QMap<QString, double> ResidentByMapping(pid_t pid);
// One line per process of the tree: what each costs, for finding where memory goes.
void PrintPerProcess(const char* when, pid_t root, const QList<pid_t>& tree);
}
