#include "ui/program_directory.h"

#include "seams/test_seams.h"

#include <QCoreApplication>

QString ProgramDirectory()
{
    const QString directory = Seams().programDirectory;
    return directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
}
