/*
 * Finds a program's descendants through /proc, ends them, and waits by serving Qt events. EndTree
 * joins the parts: it lists the tree, signals it and uses WaitFor to see it go. WaitFor and Pause
 * run the event loop, so other handlers may be called before they return.
 */
#include "process_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>

#include <algorithm>
#include <csignal>

using namespace Qt::StringLiterals;

namespace StartupBench {
QList<pid_t> ProcessTree(pid_t root)
{
    QHash<pid_t, QList<pid_t>> children;
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The name in parentheses may hold spaces: the fields after it are state, then ppid.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        children[pid_t(fields.value(1).toInt())] << pid;
    }
    QList<pid_t> tree { root };
    // The list grows while it is walked, hence the index: with 1 the parent of 2 and 3, and 2 of
    // 4, it ends as 1, 2, 3, 4.
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.value(tree[i]);
    return tree;
}

bool Alive(pid_t pid) { return ::kill(pid, 0) == 0 && QFile::exists(u"/proc/%1"_s.arg(pid)); }

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Asked once more, so that a condition met by the last events served still counts when the
    // time is up.
    return condition();
}

void Pause(int ms)
{
    WaitFor([] { return false; }, ms);
}

void EndTree(QProcess& process)
{
    const pid_t root = pid_t(process.processId());
    // Read before any signal: once a parent ends, its children are given another one and could no
    // longer be found from the root.
    const QList<pid_t> ending = ProcessTree(root);
    ::kill(root, SIGTERM);
    WaitFor([&] { return process.state() == QProcess::NotRunning; }, 5000);
    for (pid_t pid : ending) {
        if (Alive(pid))
            ::kill(pid, SIGKILL);
    }
    process.waitForFinished(5000);
    WaitFor([&] { return std::none_of(ending.begin(), ending.end(), Alive); }, 5000);
}
}
