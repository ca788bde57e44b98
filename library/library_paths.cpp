// Where the program's own files lie.
#include "library/library_paths.h"

#include <QCoreApplication>
#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

std::mutex g_overrideMutex;
std::optional<QString> g_programDirectoryOverride;

QString WithoutTrailingSeparator(QString directory)
{
    while (directory.endsWith(u'/'))
        directory.chop(1);
    return directory;
}

} // namespace

QString ProgramDirectory()
{
    {
        const std::lock_guard lock(g_overrideMutex);
        if (g_programDirectoryOverride)
            return *g_programDirectoryOverride;
    }
    return WithoutTrailingSeparator(QCoreApplication::applicationDirPath());
}

void SetProgramDirectoryForTests(const QString& directory)
{
    const std::lock_guard lock(g_overrideMutex);
    if (directory.isEmpty())
        g_programDirectoryOverride.reset();
    else
        g_programDirectoryOverride = WithoutTrailingSeparator(directory);
}

QString LibraryFilePath() { return ProgramDirectory() + u"/sddc.cee"_s; }
