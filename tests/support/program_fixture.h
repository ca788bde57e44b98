#pragma once
// Runs the program's real main window in the test process against a demo server of its own.

#include "demo_server.h"
#include "remote/content_server.h"
#include "shell/globals.h"
#include "shell/handlers.h"
#include "shell/main_window.h"
#include "shell/text_cycles.h"
#include "tests/support/change_runtime_settings.h"
#include "ui/form.h"
#include "ui/program_directory.h"
#include "ui/window_loader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

class ProgramFixture {
public:
    // A program directory with a fresh library file and the local pages, as the build lays it.
    ProgramFixture()
    {
        const QString built = qEnvironmentVariable("TESSIK_TEST_PROGRAM_DIR");
        QDir().mkpath(m_directory.path() + QStringLiteral("/tv"));
        // The library from the read-only template: the build's own sddc.cee is the library of
        // whoever ran the program in the build tree.
        const QString library = m_directory.path() + QStringLiteral("/sddc.cee");
        QFile::copy(built + QStringLiteral("/sddc-template.cee"), library);
        QFile::setPermissions(library, QFile::ReadOwner | QFile::WriteOwner);
        for (const char* file : { "tv/tv.htm", "tv/kongxian.html" }) {
            const QString name = QString::fromLatin1(file);
            QFile::copy(built + u'/' + name, m_directory.path() + u'/' + name);
        }
    }

    // Starts the server and loads the main window, whose creation runs the whole start-up.
    Form* Start(std::chrono::milliseconds entryShowTime = std::chrono::milliseconds(300))
    {
        if (!server.Start(0))
            return nullptr;
        ChangeRuntimeSettings([&](RuntimeSettings& s) {
            using namespace std::chrono_literals;
            s.programDirectory = m_directory.path();
            s.contentServer = server.BaseAddress();
            s.entryShowTime = entryShowTime;
            s.hintWaits = { 50ms, 5ms, 200ms };
        });
        ResetGlobals();
        LoadMainWindow();
        return MainWindow();
    }

    QString Directory() const { return m_directory.path(); }

    DemoServer server;

private:
    QTemporaryDir m_directory;
};
