#pragma once
// A private session bus for one test, with a stand-in screen saver on it that counts the
// inhibitions it holds.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

#include <sys/prctl.h>

// dbus-daemon on a socket in a temporary directory, ended with the object.
class PrivateSessionBus {
public:
    ~PrivateSessionBus() { Stop(); }

    // Starts the daemon and points this process (and what it starts) at it; false with a reason.
    bool Start(QString& reason)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty() || !m_directory.isValid()) {
            reason = QStringLiteral("dbus-daemon is needed (scripts/install-deps.sh)");
            return false;
        }
        m_address = QStringLiteral("unix:path=") + m_directory.path() + QStringLiteral("/bus");
        // Ends with this process however it ends: the program's tests leave by _exit().
        m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // It prints its address once it takes connections.
        m_daemon.start(daemon,
            { QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1"), QStringLiteral("--address=") + m_address });
        if (!m_daemon.waitForStarted()) {
            reason = QStringLiteral("dbus-daemon did not start");
            return false;
        }
        for (int i = 0;
             i < 2400 && !m_daemon.canReadLine() && m_daemon.state() == QProcess::Running; ++i)
            m_daemon.waitForReadyRead(25);
        if (!m_daemon.canReadLine()) {
            reason = QStringLiteral("dbus-daemon did not come up: ")
                + QString::fromLocal8Bit(m_daemon.readAllStandardError());
            return false;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        return true;
    }

    QString Address() const { return m_address; }

    // Ends the daemon and removes its folder. Idempotent.
    void Stop()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
        m_directory.remove();
    }

private:
    QTemporaryDir m_directory;
    QProcess m_daemon;
    QString m_address;
};

// org.freedesktop.ScreenSaver as a desktop offers it: Inhibit gives a cookie, UnInhibit or the
// caller leaving the bus ends it.
class ScreenSaverStandIn : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Serves on a connection of its own to the bus at address; false when it cannot.
    bool Serve(const QString& address)
    {
        m_bus = QDBusConnection::connectToBus(address, QStringLiteral("screen-saver-stand-in"));
        if (!m_bus.isConnected())
            return false;
        m_watcher.setConnection(m_bus);
        m_watcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString& service) {
                for (auto it = m_held.begin(); it != m_held.end();)
                    it = it->first == service ? m_held.erase(it) : std::next(it);
            });
        const auto options = QDBusConnection::ExportAllSlots;
        return m_bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this, options)
            && m_bus.registerObject(QStringLiteral("/ScreenSaver"), this, options)
            && m_bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }

    // Inhibitions held now with this reason.
    int Held(const QString& reason) const
    {
        int count = 0;
        for (const auto& holder : m_held)
            count += holder.second == reason ? 1 : 0;
        return count;
    }
    // Every Inhibit seen, with its reason.
    QStringList Seen() const { return m_seen; }

public slots:
    uint Inhibit(const QString& application, const QString& reason)
    {
        Q_UNUSED(application);
        const QString sender = calledFromDBus() ? message().service() : QString();
        m_watcher.addWatchedService(sender);
        m_held.insert(++m_lastCookie, { sender, reason });
        m_seen << reason;
        return m_lastCookie;
    }
    void UnInhibit(uint cookie) { m_held.remove(cookie); }

private:
    QDBusConnection m_bus { QString() };
    QDBusServiceWatcher m_watcher;
    QMap<uint, std::pair<QString, QString>> m_held;
    QStringList m_seen;
    uint m_lastCookie = 0;
};

// Runs a tool to its end while this process keeps answering the bus; its standard output,
// trimmed, and its exit code (-1 when it did not end within the bound).
struct ToolResult {
    int exitCode = -1;
    QString output;
};

inline ToolResult RunTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    QEventLoop loop;
    QObject::connect(&tool, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&tool, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    tool.start(program, arguments);
    loop.exec();
    if (tool.state() != QProcess::NotRunning) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return { tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
        QString::fromUtf8(tool.readAllStandardOutput()).trimmed() };
}
