// Where the program's own files lie: the program directory and the library file in it.
#pragma once

#include <QString>

// The directory of the program file, without a trailing separator. Any thread.
QString ProgramDirectory();
// Makes ProgramDirectory() answer directory instead (a test's temporary program directory); an
// empty text restores the real one. Any thread.
void SetProgramDirectoryForTests(const QString& directory);
// The library file: ProgramDirectory() + "/sddc.cee", built anew on every call. Any thread.
QString LibraryFilePath();
