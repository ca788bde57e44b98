/*
 * Polls /proc for the tree under a root process and turns the growth of each thread's on-CPU
 * counter into percent of one core. MeasureCpu's read lambda walks the processes and their tasks,
 * keeping one record per thread with a starting and a latest counter; later passes only move the
 * latest one on. When the time is up, the differences are summed by tree, root process, kind and
 * thread name. The helpers before it settle a process's kind from its command line and, for a
 * zygote, its parent's.
 */
#include "cpu_share.h"

#include "process_tree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace StartupBench {
namespace {
    // A process's type as Chromium passes it (--type=…); the browser process has none. Chromium
    // rewrites its helpers' command lines into one line of words; Qt's are left as they were
    // started.
    QString TypeOf(pid_t pid)
    {
        QFile cmdline(u"/proc/%1/cmdline"_s.arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            return {};
        QByteArray line = cmdline.readAll();
        line.replace('\0', ' ');
        for (const QByteArray& word : line.split(' ')) {
            if (word.startsWith("--type="))
                return QString::fromLatin1(word.mid(7));
        }
        return u"browser"_s;
    }

    pid_t ParentOf(pid_t pid)
    {
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        // The name in parentheses may itself hold spaces and brackets, so counting starts after
        // the last ')'. "12 (a b) S 7 …" leaves "S 7 …", whose second word, 7, is the parent; a
        // missing word gives 0.
        return pid_t(line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toInt());
    }

    QString ProcessKind(pid_t pid, pid_t root)
    {
        if (pid == root)
            return u"browser"_s;
        const QString kind = TypeOf(pid);
        // Qt's engine forks its pages from a zygote without renaming them.
        if (kind == u"zygote"_s && TypeOf(ParentOf(pid)) == u"zygote"_s)
            return u"renderer"_s;
        return kind.isEmpty() ? u"other"_s : kind;
    }
}

CpuShare MeasureCpu(pid_t root, int seconds, bool listThreads)
{
    struct Thread {
        qint64 first = 0, last = 0;
        bool program = false;
        QString kind;
        QString name; // "KIND/thread name"
    };
    QHash<QString, Thread> threads; // "pid/tid"
    // A process is classified once, when first met, and keeps that kind for the whole stretch even
    // if its command line changes.
    QHash<pid_t, QString> kinds;
    bool firstPass = true;
    const auto read = [&] {
        for (pid_t pid : ProcessTree(root)) {
            if (!kinds.contains(pid))
                kinds.insert(pid, ProcessKind(pid, root));
            const QString taskDir = u"/proc/%1/task"_s.arg(pid);
            for (const QString& tid : QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile schedstat(taskDir + u'/' + tid + u"/schedstat"_s);
                // A thread can end between the listing and this open; its record, if it has one,
                // stays as it was.
                if (!schedstat.open(QIODevice::ReadOnly))
                    continue;
                const qint64 ns = schedstat.readAll().split(' ').value(0).toLongLong();
                const QString key = QString::number(pid) + u'/' + tid;
                auto it = threads.find(key);
                if (it == threads.end()) {
                    QFile comm(taskDir + u'/' + tid + u"/comm"_s);
                    const QString name = tid == QString::number(pid) ? u"main"_s
                        : comm.open(QIODevice::ReadOnly)
                        ? QString::fromLocal8Bit(comm.readAll().trimmed())
                        : u"(ended)"_s;
                    // A thread at 5,000,000 ns on the first pass starts from that figure and adds
                    // nothing yet; one first met on a later pass starts from 0 and adds all
                    // 5,000,000.
                    it = threads.insert(key,
                        { firstPass ? ns : 0, ns, pid == root, kinds[pid],
                            kinds[pid] + u'/' + name });
                }
                it->last = std::max(it->last, ns);
            }
        }
        firstPass = false;
    };
    QElapsedTimer wall;
    wall.start();
    read();
    while (wall.elapsed() < seconds * 1000) {
        // The last wait is cut to what remains: at 1,950 ms of 2 s it is 50 ms, not 200.
        Pause(int(std::min<qint64>(200, seconds * 1000 - wall.elapsed())));
        read();
    }
    const double wallNs = double(wall.nsecsElapsed());
    if (listThreads) {
        // The busiest threads, by name: where an idle program's time goes.
        QList<std::pair<qint64, QString>> busiest;
        for (auto it = threads.cbegin(); it != threads.cend(); ++it) {
            QFile comm(u"/proc/%1/task/%2/comm"_s.arg(
                it.key().section(u'/', 0, 0), it.key().section(u'/', 1)));
            const QString name = comm.open(QIODevice::ReadOnly)
                ? QString::fromLocal8Bit(comm.readAll().trimmed())
                : u"(ended)"_s;
            busiest << std::pair { it->last - it->first, it.key() + u' ' + name };
        }
        std::sort(busiest.begin(), busiest.end(), std::greater<>());
        for (qsizetype i = 0; i < std::min<qsizetype>(6, busiest.size()); ++i)
            std::printf("      thread %-36s %6.3f %%\n", qPrintable(busiest[i].second),
                100.0 * double(busiest[i].first) / wallNs);
    }
    // Threads of one kind and name share an entry: over 10 s, two that ran 0.3 s and 0.2 s make 5
    // %. A tree busy on several cores can pass 100 %.
    qint64 tree = 0, program = 0;
    QMap<QString, qint64> byKind, byThread;
    for (const Thread& t : std::as_const(threads)) {
        tree += t.last - t.first;
        byKind[t.kind] += t.last - t.first;
        byThread[t.name] += t.last - t.first;
        if (t.program)
            program += t.last - t.first;
    }
    CpuShare share { 100.0 * double(tree) / wallNs, 100.0 * double(program) / wallNs, {}, {} };
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
        share.byKind.insert(it.key(), 100.0 * double(it.value()) / wallNs);
    for (auto it = byThread.cbegin(); it != byThread.cend(); ++it)
        share.byThread.insert(it.key(), 100.0 * double(it.value()) / wallNs);
    return share;
}

}
