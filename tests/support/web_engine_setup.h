#pragma once
// What a test with browser panes needs before its application object exists; call it from the
// test class's static initMain() or its constructor, before the panes' profile is made.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

inline void PrepareWebEngineTest()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium's sandbox cannot start as root.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Anything but loopback goes to a dead local port, also when the test runs by hand.
    // The program's own flags may be there already.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--proxy-server="))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--proxy-server=127.0.0.1:9 " + flags);
    // A child process of a test: its parent chose the directories (and shares them on purpose).
    if (!qEnvironmentVariableIsEmpty("TESSIK_TEST_KEEP_HOME"))
        return;
    // The panes' profile keeps cookies and a disk cache, the settings the zoom: give each run its
    // own, not the user's.
    static QTemporaryDir home;
    if (home.isValid()) {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    }
}
