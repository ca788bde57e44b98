#pragma once
// What the tests of this folder need before their application object exists.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

// Sandbox off as root, nothing but loopback, and a data directory of the run's own, so the
// panes' profile never touches the user's.
inline void PrepareExtrasTest()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--proxy-server=127.0.0.1:9");
    if (!qEnvironmentVariableIsEmpty("TESSIK_EXTRAS_KEEP_HOME"))
        return; // a child process of a test: its parent chose the directories
    static QTemporaryDir home;
    if (home.isValid()) {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    }
}
