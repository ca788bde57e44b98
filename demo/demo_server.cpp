#include "demo_server.h"

#include "demo_site.h"
#include "text_encoding.h"

#include <QFile>

#include <chrono>

#include <httplib.h>
#include <sys/socket.h>

namespace {

constexpr char kGbkText[] = "text/plain; charset=gbk";
constexpr char kGbkHtml[] = "text/html; charset=gbk";

// The number in "<prefix><number>.html", or 0.
int PageNumber(const std::string& path, const std::string& prefix)
{
    if (path.size() <= prefix.size() + 5 || path.compare(0, prefix.size(), prefix) != 0
        || path.compare(path.size() - 5, 5, ".html") != 0)
        return 0;
    const std::string digits = path.substr(prefix.size(), path.size() - prefix.size() - 5);
    if (digits.empty() || digits.size() > 4
        || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoi(digits);
}

std::string ReadResource(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

} // namespace

DemoServer::DemoServer() = default;

DemoServer::~DemoServer() { Stop(); }

bool DemoServer::Start(int port)
{
    if (m_server)
        return false;
    m_clip = ReadResource(QStringLiteral(":/demo/media/clip.mp4"));
    m_server = std::make_unique<httplib::Server>();
    // Short keep-alive and read waits keep Stop() quick while a browser holds connections open.
    m_server->set_keep_alive_timeout(1);
    m_server->set_read_timeout(5);
    // cpp-httplib's default adds SO_REUSEPORT, which would let a second server share the port.
    m_server->set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    m_server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Serve(request, response);
    });
    int bound = 0;
    if (port == 0)
        bound = m_server->bind_to_any_port("127.0.0.1");
    else if (m_server->bind_to_port("127.0.0.1", port))
        bound = port;
    if (bound <= 0) {
        m_server.reset();
        return false;
    }
    m_port = bound;
    m_base = "http://127.0.0.1:" + std::to_string(bound);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = false;
        m_texts["/vistor/wangzhi.txt"] = GbkFromUtf8(SiteAddressText(m_base));
        m_texts["/vistor/gonggao.txt"] = GbkFromUtf8(AnnouncementsText(m_base));
        m_texts["/vistor/bangzhutishi.txt"] = GbkFromUtf8(TipsText());
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so Stop() must not come before it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_server->is_running();
}

void DemoServer::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopWake.notify_all();
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
    m_server.reset();
}

QString DemoServer::BaseAddress() const { return QString::fromStdString(m_base); }

QString DemoServer::SiteAddress() const { return QString::fromStdString(SiteAddressText(m_base)); }

void DemoServer::SetText(const QString& path, const QByteArray& gbkBytes)
{
    std::lock_guard lock(m_mutex);
    m_texts[path.toStdString()] = gbkBytes.toStdString();
}

void DemoServer::SetClip(const QByteArray& clip)
{
    auto own = clip.isEmpty() ? nullptr : std::make_shared<const std::string>(clip.toStdString());
    std::lock_guard lock(m_mutex);
    m_ownClip = std::move(own);
}

void DemoServer::SetFault(const QString& path, Fault fault)
{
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
    m_stopWake.wait(lock, [this] { return m_stopping; });
    return true;
}

void DemoServer::Serve(const httplib::Request& request, httplib::Response& response)
{
    const std::string& path = request.path;
    Fault fault = Fault::None;
    std::string text;
    bool isText = false;
    {
        std::lock_guard lock(m_mutex);
        LogRequest(request.target);
        if (const auto found = m_faults.find(path); found != m_faults.end())
            fault = found->second;
        if (const auto found = m_texts.find(path); found != m_texts.end()) {
            text = found->second;
            isText = true;
        }
    }

    switch (fault) {
    case Fault::None:
        break;
    case Fault::NotFound:
        response.status = 404;
        return;
    case Fault::Empty:
        response.set_content(std::string(), kGbkHtml);
        return;
    case Fault::Hang:
        WaitForStop();
        response.status = 503;
        return;
    }

    auto gbkPage = [&](const std::string& utf8Html) {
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
            own = m_ownClip;
        }
        response.set_content(own ? *own : m_clip, "video/mp4");
    } else if (path == "/site/search.asp") {
        // The site is GBK throughout: the word arrives as percent-encoded GBK bytes.
        gbkPage(SearchPage(m_base, Utf8FromGbk(request.get_param_value("searchword"))));
    } else if (path == "/site/html/part/index17.html") {
        response.set_content(NewsPage(m_base), "text/html; charset=utf-8");
    } else if (const DemoFilm* film = DemoFilmNumbered(PageNumber(path, "/site/detail1/"))) {
        gbkPage(DetailPage(m_base, *film));
    } else if (const DemoFilm* film = DemoFilmNumbered(PageNumber(path, "/site/detail/"))) {
        gbkPage(InfoPage(m_base, *film));
    } else if (const DemoFilm* film = DemoFilmNumbered(PageNumber(path, "/site/video1/"))) {
        gbkPage(PlayPage(m_base, *film));
    } else {
        response.status = 404;
        gbkPage(NotFoundPage(m_base));
    }
}
