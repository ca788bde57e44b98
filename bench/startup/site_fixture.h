// The content server and the video site the measured programs are pointed at, in one loopback
// server that notes when each path was first asked for.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QTcpServer>

class QTcpSocket;

namespace StartupBench {
class ContentFixture : public QObject {
public:
    // Listens on 127.0.0.1:port; false with the reason in *error when it cannot.
    bool Listen(quint16 port, QString* error);
    QString Base() const;

    // Starts noting requests against this clock.
    void Reset(const QElapsedTimer* clock);
    // Milliseconds on the clock when the path was first asked for, kNone if it was not.
    double FirstRequest(const QString& path) const;
    bool Requested(const QString& path) const { return m_firstRequest.contains(path); }

private:
    void Serve(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const QString& path);

    QTcpServer m_server;
    const QElapsedTimer* m_clock = nullptr;
    QHash<QString, double> m_firstRequest;
};
}
