// Where the library file lies.
#pragma once

#include <QString>

// The library file: the program directory + "/sddc.cee", built anew on every call, so a test's
// program directory applies at once. Any thread.
QString LibraryFilePath();
