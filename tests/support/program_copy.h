#pragma once
// The real program copied into a folder of its own, with a fresh library beside it and a home of
// its own, for tests that start it as a process.

#include "library_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// The program copied into a folder of its own with a fresh library beside it (the user's own,
// so the program uses it), and a home of its own: nothing of another test's run is touched.
// TESSIK_PROGRAM names the built program; the built tree's local pages are copied beside it.
class ProgramCopy {
public:
    ProgramCopy()
    {
        const QString built = qEnvironmentVariable("TESSIK_TEST_PROGRAM_DIR");
        m_valid = m_library.IsValid() && m_home.isValid()
            && QFile::copy(QStringLiteral(TESSIK_PROGRAM), Program())
            && QDir().mkpath(m_library.Path() + QStringLiteral("/tv"))
            && QDir().mkpath(m_home.filePath(QStringLiteral("runtime")))
            && QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString& page :
            { QStringLiteral("tv/tv.htm"), QStringLiteral("tv/kongxian.html") })
            m_valid = m_valid
                && QFile::copy(
                    built + QLatin1Char('/') + page, m_library.Path() + QLatin1Char('/') + page);
    }
    bool IsValid() const { return m_valid; }
    QString Program() const { return m_library.Path() + QStringLiteral("/tessik"); }
    QString Library() const { return m_library.LibraryFile(); }
    // A path in the copy's home.
    QString File(const QString& name) const { return m_home.filePath(name); }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(
            QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(
            QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(
            QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        environment.insert(
            QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        return environment;
    }

private:
    FreshProgramDirectory m_library;
    QTemporaryDir m_home;
    bool m_valid = false;
};
