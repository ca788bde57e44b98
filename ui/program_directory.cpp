#include "ui/program_directory.h"

#include <QCoreApplication>
#include <QMutex>

static QMutex g_mutex;
static QString g_override;

QString ProgramDirectory()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_override.isEmpty())
            return g_override;
    }
    return QCoreApplication::applicationDirPath();
}

void SetProgramDirectoryForTests(const QString& directory)
{
    QMutexLocker lock(&g_mutex);
    g_override = directory;
}
