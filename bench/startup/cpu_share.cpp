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
CpuShare MeasureCpu(pid_t root, int seconds, bool listThreads)
{
    struct Thread {
        qint64 first = 0, last = 0;
        bool program = false;
    };
    QHash<QString, Thread> threads; // "pid/tid"
    bool firstPass = true;
    const auto read = [&] {
        for (pid_t pid : ProcessTree(root)) {
            const QString taskDir = u"/proc/%1/task"_s.arg(pid);
            for (const QString& tid : QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile schedstat(taskDir + u'/' + tid + u"/schedstat"_s);
                if (!schedstat.open(QIODevice::ReadOnly))
                    continue;
                const qint64 ns = schedstat.readAll().split(' ').value(0).toLongLong();
                const QString key = QString::number(pid) + u'/' + tid;
                auto it = threads.find(key);
                if (it == threads.end())
                    it = threads.insert(key, { firstPass ? ns : 0, ns, pid == root });
                it->last = std::max(it->last, ns);
            }
        }
        firstPass = false;
    };
    QElapsedTimer wall;
    wall.start();
    read();
    while (wall.elapsed() < seconds * 1000) {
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
    qint64 tree = 0, program = 0;
    for (const Thread& t : std::as_const(threads)) {
        tree += t.last - t.first;
        if (t.program)
            program += t.last - t.first;
    }
    return { 100.0 * double(tree) / wallNs, 100.0 * double(program) / wallNs };
}

}
