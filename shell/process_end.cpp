/*
 * Kills the current user's processes whose executable has a given file name, by walking the
 * numbered directories of /proc. EndProcessesNamed narrows them down by owner, and RunsExecutable
 * compares the names.
 */
#include "shell/process_end.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
QString LastPathPart(const QString& path)
{
    // Without a separator both searches give -1 and mid(0) keeps the whole string. The backslash
    // covers Windows paths: C:\Games\a.exe gives a.exe.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

bool RunsExecutable(const QString& procDir, const QString& name)
{
    // /proc/PID/comm keeps only 15 characters: read the executable and the command line.
    if (LastPathPart(QFileInfo(procDir + u"/exe"_s).symLinkTarget()) == name)
        return true;
    QFile cmdline(procDir + u"/cmdline"_s);
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    // Zero bytes separate the arguments in cmdline. It is empty for kernel threads, which
    // therefore never match.
    const QByteArray firstWord = cmdline.read(4096).split('\0').value(0);
    return !firstWord.isEmpty() && LastPathPart(QString::fromLocal8Bit(firstWord)) == name;
}
}

int EndProcessesNamed(const QString& executableName)
{
    if (executableName.isEmpty())
        return 0;
    const uid_t me = getuid();
    const pid_t self = getpid();
    int ended = 0;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid || pid == self)
            continue;
        const QString procDir = u"/proc/"_s + entry;
        struct stat info { };
        // A process that has ended since the listing fails here and is passed over.
        if (stat(QFile::encodeName(procDir).constData(), &info) != 0 || info.st_uid != me)
            continue;
        if (RunsExecutable(procDir, executableName) && kill(pid, SIGKILL) == 0)
            ++ended;
    }
    return ended;
}
