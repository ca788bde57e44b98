#include "demo_server.h"

#include "demo_site.h"
#include "player_page.h"
#include "text_encoding.h"

#include <QFile>

#include <algorithm>
#include <chrono>

#include <httplib.h>
#include <sys/socket.h>

namespace {

constexpr char kGbkText[] = "text/plain; charset=gbk";
constexpr char kGbkHtml[] = "text/html; charset=gbk";
constexpr char kStreamPrefix[] = "/site/hls/";

// The number in "<prefix><number>.html", or 0.
int PageNumber(const std::string& path, const std::string& prefix)
{
    // The length test leaves room for at least one digit and keeps the subtraction of 5, the
    // length of ".html", from wrapping below zero.
    if (path.size() <= prefix.size() + 5 || path.compare(0, prefix.size(), prefix) != 0
        || path.compare(path.size() - 5, 5, ".html") != 0)
        return 0;
    const std::string digits = path.substr(prefix.size(), path.size() - prefix.size() - 5);
    // Four digits at most keep stoi from overflowing, and the digit test refuses signs and spaces:
    // "/site/detail/12.html" gives 12, "/site/detail/-1.html" gives 0.
    if (digits.empty() || digits.size() > 4
        || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoi(digits);
}

std::string ReadResource(const QString& name)
{
    // A resource that cannot be opened gives an empty string, so the request for it is answered
    // with an empty body and not an error.
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

} // namespace

DemoServer::DemoServer() = default;

DemoServer::~DemoServer() { Stop(); }

namespace {

std::unique_ptr<httplib::Server> NewServer()
{
    auto server = std::make_unique<httplib::Server>();
    // Short keep-alive and read waits keep Stop() quick while a browser holds connections open.
    server->set_keep_alive_timeout(1);
    server->set_read_timeout(5);
    // cpp-httplib's default adds SO_REUSEPORT, which would let a second server share the port.
    server->set_socket_options([](socket_t socket) {
        // Lets a new server bind a fixed port while closed connections of the last one still
        // linger on it.
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    return server;
}

// The port bound, or 0.
int Bind(httplib::Server& server, int port)
{
    // Port 0 asks for any free port. The library reports failure there as a negative number, which
    // is raised to 0 so that both ways fail alike.
    if (port == 0)
        return std::max(server.bind_to_any_port("127.0.0.1"), 0);
    return server.bind_to_port("127.0.0.1", port) ? port : 0;
}

bool WaitUntilRunning(const httplib::Server& server)
{
    // stop() is a no-op until the accept loop runs, so Stop() must not come before it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The time limit ends the wait when the accept loop never starts; Start then returns false.
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.is_running();
}

} // namespace

bool DemoServer::Start(int port, int playerPort)
{
    // A server that is already set up is not started twice. Two equal fixed ports are refused,
    // while two zeros are fine, as each server then gets a free port of its own.
    if (m_server || (port != 0 && port == playerPort))
        return false;
    m_clip = ReadResource(QStringLiteral(":/demo/media/clip.mp4"));
    m_playerFiles = ReadDemoPlayerFiles();
    m_server = NewServer();
    m_playerServer = NewServer();
    m_server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        if (Admit(request, response))
            Serve(request, response);
    });
    m_playerServer->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        if (Admit(request, response))
            ServePlayer(request, response);
    });
    // Both ports are bound before anything is served, because the pages of each server carry the
    // other's address, and with port 0 that is known only after binding.
    const int bound = Bind(*m_server, port);
    const int playerBound = bound > 0 ? Bind(*m_playerServer, playerPort) : 0;
    if (bound <= 0 || playerBound <= 0) {
        // Both go, so that m_server is null again and Start can be tried once more.
        m_server.reset();
        m_playerServer.reset();
        return false;
    }
    m_port = bound;
    m_playerPort = playerBound;
    m_base = "http://127.0.0.1:" + std::to_string(bound);
    m_playerBase = "http://127.0.0.1:" + std::to_string(playerBound);
    {
        std::lock_guard lock(m_mutex);
        // Cleared for a start after a Stop; left set, it would let hanging requests go at once.
        m_stopping = false;
        // These three replace what SetText stored for the same paths earlier, so a caller's own
        // texts must be set after Start.
        m_texts["/vistor/wangzhi.txt"] = GbkFromUtf8(SiteAddressText(m_base));
        m_texts["/vistor/gonggao.txt"] = GbkFromUtf8(AnnouncementsText(m_base));
        m_texts["/vistor/bangzhutishi.txt"] = GbkFromUtf8(TipsText());
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    m_playerThread = std::thread([this] { m_playerServer->listen_after_bind(); });
    // The first result is stored so that the second wait runs even if the first failed. On false
    // the servers and threads remain until Stop.
    const bool site = WaitUntilRunning(*m_server);
    return WaitUntilRunning(*m_playerServer) && site;
}

void DemoServer::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        // Set and announced before the servers are stopped: a request held by Fault::Hang would
        // otherwise keep its worker busy, and the join below would never return.
        m_stopping = true;
    }
    m_stopWake.notify_all();
    // No thread is joinable after an earlier Stop or a Start that failed to bind, so the call then
    // skips both blocks.
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
    if (m_playerThread.joinable()) {
        m_playerServer->stop();
        m_playerThread.join();
    }
    // Released only after the joins, since the threads run inside these objects.
    m_server.reset();
    m_playerServer.reset();
}

QString DemoServer::BaseAddress() const { return QString::fromStdString(m_base); }

QString DemoServer::PlayerAddress() const { return QString::fromStdString(m_playerBase); }

QString DemoServer::SiteAddress() const { return QString::fromStdString(SiteAddressText(m_base)); }

void DemoServer::SetText(const QString& path, const QByteArray& gbkBytes)
{
    // Serve looks here before its own pages, so a text set for "/site/" takes the home page's
    // place. The bytes are sent as they are and must already be GBK.
    std::lock_guard lock(m_mutex);
    m_texts[path.toStdString()] = gbkBytes.toStdString();
}

bool DemoServer::SetClip(const QByteArray& clip, QString* reason)
{
    // An empty clip brings the bundled clip and stream back. Both new objects are made before the
    // lock is taken, so requests do not wait for the conversion.
    auto own = clip.isEmpty() ? nullptr : std::make_shared<const std::string>(clip.toStdString());
    QString why;
    std::shared_ptr<const DemoStream> stream = clip.isEmpty() ? nullptr : MakeDemoStream(clip, why);
    if (reason)
        *reason = why;
    std::lock_guard lock(m_mutex);
    // When no stream could be made, the new clip is still served as MP4 while the stream requests
    // fall back to the bundled one, and the result is false.
    m_ownClip = std::move(own);
    m_ownStream = stream;
    return clip.isEmpty() || stream;
}

void DemoServer::SetFault(const QString& path, Fault fault)
{
    // Faults are kept by path alone, without the query, and apply to both servers, since both ask
    // Admit.
    std::lock_guard lock(m_mutex);
    if (fault == Fault::None)
        m_faults.erase(path.toStdString());
    else
        m_faults[path.toStdString()] = fault;
}

QStringList DemoServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return QStringList(m_requests.begin(), m_requests.end());
}

void DemoServer::ClearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_loggedChars = 0;
}

void DemoServer::LogRequest(const std::string& target)
{
    // The caller holds m_mutex, as Admit does. The oldest entries go until both limits are met,
    // but the newest stays even if it alone is too long. With 30 characters too many and oldest
    // entries of 20 and 25, both are dropped.
    m_requests.push_back(QString::fromStdString(target));
    m_loggedChars += m_requests.back().size();
    while (m_requests.size() > 1
        && (qsizetype(m_requests.size()) > kLoggedRequestsMax || m_loggedChars > kLoggedCharsMax)) {
        m_loggedChars -= m_requests.front().size();
        m_requests.pop_front();
    }
}

bool DemoServer::WaitForStop()
{
    std::unique_lock lock(m_mutex);
    // The wait gives the mutex up, so other requests go on. The condition also covers a stop that
    // came before the wait began.
    m_stopWake.wait(lock, [this] { return m_stopping; });
    return true;
}

bool DemoServer::Admit(const httplib::Request& request, httplib::Response& response)
{
    // The fault is copied under the lock and acted on after it, because WaitForStop takes the same
    // mutex. A false result means the response is already filled in and must not be served
    // further.
    Fault fault = Fault::None;
    {
        std::lock_guard lock(m_mutex);
        LogRequest(request.target);
        if (const auto found = m_faults.find(request.path); found != m_faults.end())
            fault = found->second;
    }
    switch (fault) {
    case Fault::None:
        return true;
    case Fault::NotFound:
        response.status = 404;
        return false;
    case Fault::Empty:
        response.set_content(std::string(), kGbkHtml);
        return false;
    case Fault::Hang:
        WaitForStop();
        response.status = 503;
        return false;
    }
    return true;
}

void DemoServer::Serve(const httplib::Request& request, httplib::Response& response)
{
    const std::string& path = request.path;
    std::string text;
    bool isText = false;
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_texts.find(path); found != m_texts.end()) {
            // Copied, because SetText may replace the stored text once the lock is released.
            text = found->second;
            isText = true;
        }
    }

    auto gbkPage = [&](const std::string& utf8Html) {
        // Pages are built in UTF-8 and converted here, so that the bytes match the charset in the
        // header.
        response.set_content(GbkFromUtf8(utf8Html), kGbkHtml);
    };

    if (isText) {
        response.set_content(text, kGbkText);
    } else if (path == "/") {
        gbkPage(ContentServerPage(m_base));
    } else if (path == "/bbs/") {
        gbkPage(ForumPage(m_base));
    } else if (path == "/site/") {
        gbkPage(HomePage(m_base));
    } else if (path == "/site/style.css") {
        response.set_content(ReadResource(QStringLiteral(":/demo/site/style.css")), "text/css");
    } else if (path == "/site/media/clip.mp4") {
        // The web engine plays media by byte ranges; cpp-httplib answers a Range with 206.
        response.set_header("Accept-Ranges", "bytes");
        std::shared_ptr<const std::string> own;
        {
            std::lock_guard lock(m_mutex);
            // Holding a share keeps this clip alive if SetClip swaps it while the response is
            // being filled.
            own = m_ownClip;
        }
        response.set_content(own ? *own : m_clip, "video/mp4");
    } else if (path == "/site/media/preroll.mp4" && !m_playerFiles.preroll.empty()) {
        response.set_header("Accept-Ranges", "bytes");
        response.set_content(m_playerFiles.preroll, "video/mp4");
    } else if (path.starts_with(kStreamPrefix)) {
        // std::size counts the array's closing zero, hence the 1 taken off: "/site/hls/film.m3u8"
        // loses 10 characters and leaves "film.m3u8".
        ServeStream(path.substr(std::size(kStreamPrefix) - 1), response);
    } else if (path == "/site/search.asp") {
        // The site is GBK throughout: the word arrives as percent-encoded GBK bytes.
        gbkPage(SearchPage(m_base, Utf8FromGbk(request.get_param_value("searchword"))));
    } else if (path == "/site/html/part/index17.html") {
        // Sent in UTF-8 without conversion, unlike the pages that go through gbkPage.
        response.set_content(NewsPage(m_base), "text/html; charset=utf-8");
    } else if (const DemoFilm* film = DemoFilmNumbered(PageNumber(path, "/site/detail1/"))) {
        gbkPage(DetailPage(m_base, *film));
    } else if (const DemoFilm* film = DemoFilmNumbered(PageNumber(path, "/site/detail/"))) {
        gbkPage(InfoPage(m_base, *film));
    } else if (const DemoFilm* film = DemoFilmNumbered(PageNumber(path, "/site/video1/mp4/"))) {
        // The shorter prefix below cannot claim these pages: it would leave "mp4/3", which is no
        // number.
        gbkPage(PlainPlayPage(m_base, *film));
    } else if (const DemoFilm* film = DemoFilmNumbered(PageNumber(path, "/site/video1/"))) {
        gbkPage(PlayPage(m_base, m_playerBase, *film));
    } else {
        response.status = 404;
        gbkPage(NotFoundPage(m_base));
    }
}

void DemoServer::ServeStream(const std::string& name, httplib::Response& response)
{
    std::shared_ptr<const DemoStream> stream;
    {
        std::lock_guard lock(m_mutex);
        // A stream made from the caller's clip comes before the bundled one, and the share keeps
        // it alive through the answer.
        stream = m_ownStream;
    }
    if (!stream)
        stream = m_playerFiles.stream;
    // hls.js in the player's frame fetches these across origins; only that origin may read them.
    response.set_header("Access-Control-Allow-Origin", m_playerBase);
    if (stream && name == "film.m3u8") {
        response.set_content(stream->playlist, "application/vnd.apple.mpegurl");
        return;
    }
    if (stream) {
        // Segments are found by their exact name; an unknown name, or having no stream at all,
        // ends in the 404 below.
        if (const auto found = stream->segments.find(name); found != stream->segments.end()) {
            response.set_content(found->second, "video/mp2t");
            return;
        }
    }
    response.status = 404;
    response.set_content("not found", "text/plain");
}

void DemoServer::ServePlayer(const httplib::Request& request, httplib::Response& response)
{
    const std::string& path = request.path;
    if (path == "/embed/hls.min.js" && !m_playerFiles.hlsJs.empty()) {
        response.set_content(m_playerFiles.hlsJs, "application/javascript");
    } else if (path == "/embed/player.js") {
        response.set_content(
            ReadResource(QStringLiteral(":/demo/player/player.js")), "application/javascript");
    } else if (path == "/embed/player.css") {
        response.set_content(ReadResource(QStringLiteral(":/demo/player/player.css")), "text/css");
    } else if (const DemoFilm* film = DemoFilmNumbered(PageNumber(path, "/embed/"))) {
        // The player page is given the site's address, not the player's own.
        response.set_content(PlayerPage(m_base, *film), "text/html; charset=utf-8");
    } else {
        response.status = 404;
        response.set_content("not found", "text/plain");
    }
}
