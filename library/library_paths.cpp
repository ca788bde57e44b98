// Where the library file lies.
#include "library/library_paths.h"

#include "ui/program_directory.h"

using namespace Qt::StringLiterals;

QString LibraryFilePath() { return ProgramDirectory() + u"/sddc.cee"_s; }
