#include "fixture_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A key and a certificate for 127.0.0.1 signed by that key itself, valid for a day: what a site
// with an untrusted certificate shows. nullptr when OpenSSL refused a step.
std::unique_ptr<httplib::Server> SelfSignedServer()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    bool made = key && certificate;
    if (made) {
        // The version field counts from zero: 2 means X.509 version 3, the one that allows
        // extensions.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Offsets are seconds from now. The start lies an hour back, so the certificate is already
        // valid when first shown.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
        X509_set_pubkey(certificate, key);
        // This is the certificate's own name object, not a copy: the entry goes straight into the
        // certificate and the pointer must not be freed.
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
            reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // The issuer is copied from the subject, so the name must be complete by now.
        X509_set_issuer_name(certificate, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* altName
            = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
        // Signing comes last because the signature covers everything set before it. X509_sign
        // returns the signature's length, hence the test for more than 0.
        made = altName && X509_add_ext(certificate, altName, -1) == 1
            && X509_sign(certificate, key, EVP_sha256()) > 0;
        // X509_add_ext stored a copy, so this one is freed whether or not the step succeeded.
        X509_EXTENSION_free(altName);
    }
    std::unique_ptr<httplib::Server> server;
    // The server's context takes references of its own.
    if (made)
        server = std::make_unique<httplib::SSLServer>(certificate, key);
    // Both calls accept null, so a failed step above needs no exit of its own.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return server && server->is_valid() ? std::move(server) : nullptr;
}
}

// Port 0 takes any free port. m_port is assigned only once the accept loop is seen running, and a
// failed bind starts no thread.
FixtureServer::FixtureServer(int port, Scheme scheme)
    : m_server(scheme == Scheme::Http ? std::make_unique<httplib::Server>() : SelfSignedServer())
    , m_scheme(scheme)
{
    if (!m_server)
        return;
    // Short keep-alive and read waits keep Stop() quick while a client holds a connection.
    m_server->set_keep_alive_timeout(1);
    m_server->set_read_timeout(2);
    m_server->set_write_timeout(2);
    // Not cpp-httplib's default, which adds SO_REUSEPORT: each fixture has its port to itself.
    m_server->set_socket_options([](socket_t socket) {
        const int yes = 1;
        // Lets a port be bound again while old connections on it are still in TIME_WAIT.
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    m_server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        // The handler is copied under the lock and called after its release. A handler that calls
        // WaitForStop locks the same non-recursive mutex and would deadlock otherwise.
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            // The target keeps the query, the lookup does not: /a?b=1 is recorded in full and
            // answered by the route for /a.
            m_requests.append(QString::fromStdString(request.target));
            const auto route = m_routes.find(request.path);
            if (route != m_routes.end())
                handler = route->second;
        }
        if (handler) {
            handler(request, response);
        } else {
            response.status = 404;
            response.set_content("not found", "text/plain");
        }
    });
    // A failed bind gives a negative port here and 0 in the branch below, so one check covers
    // both.
    if (port == 0)
        port = m_server->bind_to_any_port("127.0.0.1");
    else if (!m_server->bind_to_port("127.0.0.1", port))
        port = 0;
    if (port <= 0)
        return;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so Stop() must not come before it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (m_server->is_running())
        m_port = port;
}

// Destroying a thread that is still joinable would end the process, and the handlers use this
// object's members.
FixtureServer::~FixtureServer() { Stop(); }

QString FixtureServer::Address(const QString& path) const
{
    const QString scheme
        = m_scheme == Scheme::Http ? QStringLiteral("http") : QStringLiteral("https");
    // The path is appended after the arg() calls, so a percent sequence in it, such as %20, is not
    // taken for a place marker.
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(m_port) + path;
}

// Works while the server runs. A second call for the same path replaces the handler, but a request
// already being answered keeps its copy.
void FixtureServer::On(const QString& path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_routes[path.toStdString()] = std::move(handler);
}

void FixtureServer::OnBody(
    const QString& path, const QByteArray& body, const QByteArray& contentType, int status)
{
    On(path,
        [body = body.toStdString(), contentType = contentType.toStdString(), status](
            const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(body, contentType.c_str());
        });
}

void FixtureServer::OnRedirect(const QString& path, const QString& location)
{
    // set_redirect answers with status 302 when given none.
    On(path,
        [location = location.toStdString()](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(location);
        });
}

void FixtureServer::OnHang(const QString& path)
{
    On(path, [this](const httplib::Request&, httplib::Response& response) {
        // An hour's timeout returns false and the wait starts again; only Stop() ends the loop,
        // and the worker thread with it can finish.
        while (!WaitForStop(std::chrono::hours(1))) { }
        response.status = 503;
    });
}

void FixtureServer::OnDrip(
    const QString& path, const QByteArray& body, std::chrono::milliseconds interval)
{
    On(path,
        [this, body = body.toStdString(), interval](
            const httplib::Request&, httplib::Response& response) {
            // The provider runs after this handler has returned, so it holds its own copies of the
            // body and interval.
            response.set_chunked_content_provider(
                "text/plain", [this, body, interval](size_t offset, httplib::DataSink& sink) {
                    // The offset counts the bytes sent so far. A 3-byte body at 100 ms sends at
                    // about 0, 100 and 200 ms and is done at 300.
                    if (offset >= body.size()) {
                        sink.done();
                        return true;
                    }
                    if (!sink.write(body.data() + offset, 1))
                        return false;
                    // False on stopping breaks the transfer off, without the final chunk.
                    return !WaitForStop(interval);
                });
        });
}

void FixtureServer::OnBig(const QString& path, qint64 size, bool withLength)
{
    On(path, [size, withLength](const httplib::Request&, httplib::Response& response) {
        const std::string body(size_t(size), 'x');
        if (withLength) {
            response.set_content(body, "application/octet-stream");
            return;
        }
        // Chunked, the response carries no Content-Length, so the client cannot tell the size
        // beforehand.
        response.set_chunked_content_provider(
            "application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
                if (offset >= body.size()) {
                    sink.done();
                    return true;
                }
                // 150000 bytes go out as 65536, 65536 and 18928.
                const size_t piece = std::min<size_t>(64 * 1024, body.size() - offset);
                return sink.write(body.data() + offset, piece);
            });
    });
}

QStringList FixtureServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool FixtureServer::WaitForStop(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Returns true at once if stopping has already begun, and false only when the time runs out
    // first.
    return m_stopWake.wait_for(lock, timeout, [this] { return m_stopping; });
}

void FixtureServer::Stop()
{
    {
        // Setting the flag under the mutex keeps a waiter from missing the wake-up between its
        // check and its sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopWake.notify_all();
    // False after an earlier Stop() or when no thread was started, which also covers a null
    // m_server.
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

// Binds without listening, reads the port back and closes the socket, so a connection to it finds
// no listener. Returns 0 on failure.
int FixtureServer::RefusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then tells which port it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}
