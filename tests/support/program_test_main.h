#pragma once
// A test main for tests that run the program's real windows in-process.

#include "ui/ui_thread.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

#include <unistd.h>

// Worker threads of the program are never joined, so the test ends like the program does:
// without static teardown that could meet them.
#define TESSIK_PROGRAM_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        const int result = QTest::qExec(&test, argc, argv);                                        \
        SetUiShuttingDown();                                                                       \
        std::fflush(nullptr);                                                                      \
        _exit(result);                                                                             \
    }
