/*
 * Takes the directory from the runtime settings, or the executable's own when that is empty.
 */
#include "ui/program_directory.h"

#include "runtime/runtime_settings.h"

#include <QCoreApplication>

QString ProgramDirectory()
{
    const QString directory = CurrentRuntimeSettings().programDirectory;
    return directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
}
