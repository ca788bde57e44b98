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
    // The query of the last request for the path (a page's beacon), empty if none came.
    QString LastQuery(const QString& path) const { return m_lastQuery.value(path); }

    // What the film's play page (/site/video1/1.html) and its clip (/site/media/clip.mp4) are:
    // by default a page of the demo clip; the clip file is read once, here.
    void SetFilm(const QByteArray& page, const QString& clipFile);

private:
    void Serve(QTcpSocket* socket);
    // A request's head (request line and header lines) answered, in full or the byte range
    // it asks for.
    void Answer(QTcpSocket* socket, const QString& path, const QByteArray& head);

    QTcpServer m_server;
    const QElapsedTimer* m_clock = nullptr;
    QHash<QString, double> m_firstRequest;
    QHash<QString, QString> m_lastQuery;
    QByteArray m_filmPage;
    QByteArray m_clip;
};
}
