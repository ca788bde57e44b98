#pragma once
// An X server of the test's own (Xvfb on a free display number), for the programs it starts, and
// a way to run X tools against it.

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class OwnXServer {
public:
    OwnXServer() = default;
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;
    ~OwnXServer() { Stop(); }

    // Starts Xvfb with one screen of the given geometry ("1280x800x24"); false when it did not
    // name its display within 20 s.
    bool Start(const QString& screen)
    {
        // The server picks a free display number and writes it to its standard output. Without
        // -noreset it resets whenever its last client leaves (an xdotool poll, a program that
        // ended), and a program connecting in that moment is refused.
        m_server.start(QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), screen, QStringLiteral("-noreset"),
                QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        if (!m_server.waitForStarted())
            return false;
        const QDeadlineTimer deadline(20000);
        while (!m_server.canReadLine() && !deadline.hasExpired())
            m_server.waitForReadyRead(int(deadline.remainingTime()));
        if (!m_server.canReadLine())
            return false;
        const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
        m_display = number.isEmpty() ? QString() : QLatin1Char(':') + number;
        return !m_display.isEmpty();
    }

    // ":N", empty before Start() succeeded.
    QString Display() const { return m_display; }

    void Stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished();
    }

private:
    QProcess m_server;
    QString m_display;
};

// The standard output of an X tool run against display, empty when it fails or takes over 10 s.
inline QString RunXTool(
    const QString& display, const QString& program, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return tool.exitCode() == 0 ? QString::fromLocal8Bit(tool.readAllStandardOutput()) : QString();
}
