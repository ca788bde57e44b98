#pragma once
// The content server the program of this build asks, for tests that start the program and serve
// that address themselves.

#include <QUrl>

// ctest passes the build's value in TESSIK_TEST_CONTENT_SERVER (tests/CMakeLists.txt) rather than
// compiling it in, so that building for another server rebuilds no test. Empty outside ctest.
inline QUrl BuiltContentServer()
{
    return QUrl(qEnvironmentVariable("TESSIK_TEST_CONTENT_SERVER"));
}
