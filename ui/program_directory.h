#pragma once
// The directory of the program file, where its data files stand.

#include <QString>

// Without a trailing separator. Any thread once the application object exists.
QString ProgramDirectory();
