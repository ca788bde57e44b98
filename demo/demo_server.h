#pragma once
// The demo content server and video site on 127.0.0.1, serving from a background thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}

class DemoServer {
public:
    // How a path may be made to misbehave, for tests of the program's failure paths.
    enum class Fault {
        None,
        NotFound, // 404
        Empty, // 200 with no body
        Hang, // accepts the request and never answers, until Stop()
    };

    DemoServer();
    // Stops first.
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Listens on 127.0.0.1:port, 0 for any free port, from a thread of its own; false when the
    // port cannot be had. Any thread; returns once the server accepts connections.
    bool Start(int port = 0);
    // Wakes hanging requests, stops listening and joins the server thread. Idempotent.
    void Stop();

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>": the content server base address.
    QString BaseAddress() const;
    // The site address that /vistor/wangzhi.txt publishes.
    QString SiteAddress() const;

    // Replaces (or adds) the text at path, served as GBK plain text. Any thread.
    void SetText(const QString& path, const QByteArray& gbkBytes);
    // Serves clip (mp4 bytes) as the play pages' film instead of the built-in 4-s one; an
    // empty one restores that. Any thread.
    void SetClip(const QByteArray& clip);
    // Makes path misbehave (Fault::None restores it). Any thread.
    void SetFault(const QString& path, Fault fault);

    // The newest request targets (path and query, as sent), oldest first: at most
    // kLoggedRequestsMax of them and kLoggedCharsMax characters together, so that a server
    // running for days or asked with huge targets keeps its memory. Any thread.
    QStringList Requests() const;
    void ClearRequests();
    static constexpr qsizetype kLoggedRequestsMax = 2000;
    static constexpr qsizetype kLoggedCharsMax = 512 * 1024;

private:
    void Serve(const httplib::Request& request, httplib::Response& response);
    bool WaitForStop();
    // Under m_mutex.
    void LogRequest(const std::string& target);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::string m_base;
    std::string m_clip;
    // Shared with the requests being answered, so a new one never waits for a copy.
    std::shared_ptr<const std::string> m_ownClip;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopWake;
    bool m_stopping = false;
    std::map<std::string, std::string> m_texts;
    std::map<std::string, Fault> m_faults;
    std::deque<QString> m_requests;
    qsizetype m_loggedChars = 0;
};
