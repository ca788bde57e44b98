#pragma once
// A loopback HTTP server for tests: 127.0.0.1 on a free port, routes set by the test; or an
// HTTPS one whose certificate for 127.0.0.1 is self-signed, made afresh for each server.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

class FixtureServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    enum class Scheme { Http, HttpsSelfSigned };

    // Starts listening at once on 127.0.0.1:port, 0 for any free port; Port() is 0 if that
    // failed (also when the port is taken).
    explicit FixtureServer(int port = 0, Scheme scheme = Scheme::Http);
    // Stops and joins, after waking every handler that waits for the stop.
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" (https for the self-signed one) followed by path.
    QString Address(const QString& path) const;

    // Routes GET requests for exactly this path (the query is not part of it). A route set later
    // replaces an earlier one; unrouted paths answer 404. Any thread, also while serving.
    void On(const QString& path, Handler handler);

    // Answers with these bytes.
    void OnBody(const QString& path, const QByteArray& body,
        const QByteArray& contentType = QByteArrayLiteral("text/plain"), int status = 200);
    // Answers 302 to location.
    void OnRedirect(const QString& path, const QString& location);
    // Accepts the request and never answers, until Stop().
    void OnHang(const QString& path);
    // Sends body one byte per interval, without a Content-Length, until done or Stop().
    void OnDrip(const QString& path, const QByteArray& body,
        std::chrono::milliseconds interval = std::chrono::seconds(1));
    // Answers with size bytes of 'x'; with a Content-Length, or chunked without one.
    void OnBig(const QString& path, qint64 size, bool withLength = true);

    // The request targets (path and query, as sent) received so far, in order. Any thread.
    QStringList Requests() const;

    // For handlers that wait: sleeps up to timeout, waking early on Stop(). Gives true once
    // stopping.
    bool WaitForStop(std::chrono::milliseconds timeout);

    // Wakes waiting handlers, stops listening and joins the server thread. Idempotent.
    void Stop();

    // A loopback port on which nothing listens (bound once, then closed).
    static int RefusedPort();

private:
    std::unique_ptr<httplib::Server> m_server;
    Scheme m_scheme;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopWake;
    bool m_stopping = false;
    std::map<std::string, Handler> m_routes;
    QStringList m_requests;
};

// Binding the port shows that nothing listens there; it is let go again at once.
inline bool PortIsFree(int port) { return FixtureServer(port).Port() != 0; }
