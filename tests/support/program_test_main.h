#pragma once
// A test main for tests that run the program's real windows in-process.

#include "shell/engine_flags.h"
#include "shell/graphics_backend.h"
#include "ui/ui_thread.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

#include <unistd.h>

// The engine runs with the program's flags and the pages are composited as the program's own
// main() chooses for this machine. Worker threads
// of the program are never joined, so the test ends like the program does: without static
// teardown that could meet them.
#define TESSIK_PROGRAM_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        ApplyEngineFlags();                                                                        \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        ApplyCompositingChoice();                                                                  \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        const int result = QTest::qExec(&test, argc, argv);                                        \
        SetUiShuttingDown();                                                                       \
        std::fflush(nullptr);                                                                      \
        _exit(result);                                                                             \
    }
