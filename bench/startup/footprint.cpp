/*
 * Turns what the kernel writes under /proc into megabytes, for a whole process tree or for one
 * process split by mapping. MemoryOf sums the rollup figures over the pids it is handed and takes
 * the page count from OwnPagesMb; PrintPerProcess calls it again with one pid at a time, and
 * ResidentByMapping stands apart. Nothing is kept between calls, and a process whose memory files
 * cannot be opened adds nothing to the sums.
 */
#include "footprint.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace StartupBench {
namespace {
    // The tree's resident pages, each counted once however many of its processes map it: what Pss
    // summed over the tree would read if nothing else on the machine mapped the same libraries.
    // Pss itself moves by tens of MB as other programs that use the web engine come and go. Needs
    // the page frame numbers of /proc/PID/pagemap, which only root may read; NaN otherwise.
    double OwnPagesMb(const QList<pid_t>& tree)
    {
        std::vector<quint64> frames;
        for (pid_t pid : tree) {
            QFile smaps(u"/proc/%1/smaps"_s.arg(pid));
            QFile pagemap(u"/proc/%1/pagemap"_s.arg(pid));
            if (!smaps.open(QIODevice::ReadOnly) || !pagemap.open(QIODevice::ReadOnly))
                continue;
            quint64 start = 0, end = 0;
            // A mapping's header line comes before its Rss line, so start and end carry over from
            // one pass of this loop to the next.
            for (const QByteArray& line : smaps.readAll().split('\n')) {
                const qsizetype dash = line.indexOf('-');
                const qsizetype space = line.indexOf(' ');
                if (dash > 0 && space > dash && !line.left(space).endsWith(':')) {
                    start = line.left(dash).toULongLong(nullptr, 16);
                    end = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
                    continue;
                }
                if (!line.startsWith("Rss:")
                    || line.mid(4).trimmed().split(' ').value(0).toLongLong() == 0)
                    continue;
                const quint64 pages = (end - start) / 4096;
                // The page map holds one 8-byte entry per 4096-byte virtual page. For the mapping
                // 400000-403000 that is 3 pages: the read starts at byte 0x400 * 8 = 8192 and
                // takes 24 bytes.
                if (!pagemap.seek(qint64(start / 4096 * 8)))
                    continue;
                const QByteArray entries = pagemap.read(qint64(pages * 8));
                for (qsizetype i = 0; i + 8 <= entries.size(); i += 8) {
                    quint64 entry;
                    std::memcpy(&entry, entries.constData() + i, 8);
                    // The low 55 bits of a present entry are its frame number; the mask drops the
                    // flag bits above them.
                    if (entry >> 63) // present
                        frames.push_back(entry & ((quint64(1) << 55) - 1));
                }
            }
        }
        // Sorting brings equal frames together, so that unique can drop the repeats, and puts the
        // highest number last. If even that one is 0, every number read was 0 and the count would
        // mean nothing.
        std::sort(frames.begin(), frames.end());
        frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
        if (!frames.empty() && frames.back() == 0) // frame numbers hidden: not root
            return kNone;
        return double(frames.size()) * 4096.0 / (1024.0 * 1024.0);
    }

}

Memory MemoryOf(const QList<pid_t>& tree)
{
    qint64 pssKb = 0, privateKb = 0;
    for (pid_t pid : tree) {
        QFile rollup(u"/proc/%1/smaps_rollup"_s.arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            const qint64 kb
                = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
            // The colon matters: the rollup also has lines such as Pss_Anon, which are parts of
            // the Pss figure and would be counted twice.
            if (line.startsWith("Pss:"))
                pssKb += kb;
            else if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
                privateKb += kb;
        }
    }
    return { double(pssKb) / 1024.0, double(privateKb) / 1024.0, OwnPagesMb(tree) };
}

void PrintPerProcess(const char* when, pid_t root, const QList<pid_t>& tree)
{
    for (pid_t pid : tree) {
        QFile cmdline(u"/proc/%1/cmdline"_s.arg(pid));
        QString type = pid == root ? u"program"_s : u"?"_s;
        if (pid != root && cmdline.open(QIODevice::ReadOnly)) {
            for (const QByteArray& word : cmdline.readAll().split('\0')) {
                if (word.startsWith("--type="))
                    type = QString::fromLatin1(word.mid(7));
            }
        }
        // Qt's engine forks its pages from a zygote without renaming them: a zygote's child is one.
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        pid_t parent = 0;
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray line = stat.readAll();
            // For "12 (a b) S 7 ..." the text after the last parenthesis splits into S and 7, so
            // index 1 is the parent.
            parent = pid_t(line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toInt());
        }
        if (type == u"zygote"_s && parent != root)
            type = u"zygote child (page)"_s;
        const Memory m = MemoryOf({ pid });
        std::printf("      %-10s pid %-7d %-22s Pss %6.1f MB  private %6.1f MB\n", when, int(pid),
            qPrintable(type), m.pss, m.privateMb);
    }
}

QMap<QString, double> ResidentByMapping(pid_t pid)
{
    QMap<QString, double> mb;
    QFile smaps(u"/proc/%1/smaps"_s.arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return mb;
    QString name;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.left(space).endsWith(':')) {
            // address perms offset device inode [path]
            const QList<QByteArray> fields = line.simplified().split(' ');
            // A path with spaces falls into several fields, so it is cut whole from the raw line,
            // starting where its first piece begins.
            const QString path = fields.size() > 5
                ? QString::fromLocal8Bit(line.mid(line.indexOf(fields[5], space))).trimmed()
                : u"[anon]"_s;
            name = path.startsWith(u'[') ? path : path.section(u'/', -1);
            if (name.startsWith(u"[stack"_s))
                name = u"[stack]"_s;
            continue;
        }
        // The name is still that of the last header line, and mappings with the same name add up.
        // Rss counts a shared page in full, so these figures can come to more than the process's
        // Pss.
        if (line.startsWith("Rss:"))
            mb[name] += line.mid(4).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return mb;
}
}
