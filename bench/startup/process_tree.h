// The measured program's process tree, and waiting on it while the event loop runs.
#pragma once

#include <QList>

#include <functional>

#include <sys/types.h>

class QProcess;

namespace StartupBench {
// The process and all its descendants, root first, read from /proc.
QList<pid_t> ProcessTree(pid_t root);
bool Alive(pid_t pid);
// Ends the whole tree of a started process, by pid: SIGTERM to the root, then SIGKILL to what is
// left (the engine's helper processes would outlive a lone parent). Blocks up to about 15 s.
void EndTree(QProcess& process);
// Serves events until the condition holds or the time is up; returns the condition.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs);
// Serves events for a while.
void Pause(int ms);
}
