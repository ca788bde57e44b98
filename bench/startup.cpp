// The real program from outside, against a bare web view (and a Chromium app window where one
// is installed), interleaved A B A B ..., each measured the same way.
//
// Method. The runner stands in for the content server itself: it listens on the address that
// was compiled into tessik (TESSIK_CONTENT_SERVER, loopback only) and serves the site address,
// the announcement and tips texts, a news page, and a site home page of about 60 KB with 24
// pictures, whose last element is <img src="/done.png"> and whose load handler asks for
// /loaded.png. The bare view and the Chromium window are given the same home page. For each run:
//   - the clock starts right before the program is started;
//   - "mapped" is when the X server reports the program's top-level window mapped (MapNotify on
//     the root window, matched by _NET_WM_PID to the process tree); Qt paints on the expose that
//     follows, a few milliseconds later (the bare view's own "painted" figure shows by how much);
//   - "loaded" is when the page's load event asks for /loaded.png, that is once the home page
//     and all its pictures are in; the request for its last picture, /done.png, comes earlier
//     (the engine asks for pictures as soon as it has scanned the page text) and is printed
//     per run as "last picture";
//   - memory is the Pss of the program and every descendant process (smaps_rollup), read once
//     start-up has settled (a fixed wait after "loaded"); beside it the private part, and the
//     tree's resident pages counted once each (pagemap): Pss alone moves by tens of MB as other
//     programs on the machine that map the same libraries come and go;
//   - idle CPU is the time the whole process tree spent on a CPU (every thread's schedstat, in
//     nanoseconds) over a stretch of wall time in which nothing is done to it, as a percentage
//     of one core;
//   - then tessik's two side panels are opened (their image buttons clicked), the idle CPU is
//     measured again, and the panels are closed (their close labels);
//   - then tessik has its tabs clicked as a user would (xdotool on the tab buttons: play,
//     movies, TV, news, movies again), and its memory is read again once that has settled;
//   - the bare view has the same stretches at the same ages: a second idle CPU one, and a
//     second memory reading;
//   - then tessik's home page film link is clicked, the film plays in its play pane, and the CPU
//     over a stretch of it is measured;
//   - "nav" is when the home page is first asked for: where navigation has started;
//   - tessik says on standard error which compositing it chose; the run keeps that line;
//   - then the whole process tree is ended, by pid.
// "floor" is the bare view composited through Qt Quick's software renderer, as tessik composites
// where the OpenGL driver draws on the CPU (as under Xvfb): what the engine alone costs there, and
// the baseline tessik's own figures are held to first. "bare" is the same view with the engine's
// default OpenGL compositing.
// "tessik-gl" is tessik with QSG_RHI_BACKEND=opengl, the compositing it used before it chose for
// the machine: the baseline for the film's CPU.
// A third program, the bare view with an empty 1-ms timer, gives the reference for what a short
// timer of the program's own costs when idle. Each run gets fresh XDG data, cache and config
// directories (Chromium a fresh profile), so no HTTP cache or profile is warm. A first round is
// run and not counted, so that all programs meet warm file caches. Figures are printed; nothing
// here fails on a timing.
#include "tessik_constants.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include <unistd.h>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// A transparent 1 × 1 PNG: the home page's pictures and its last resource.
const QByteArray kPixel
    = QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000000100000001080600"
                          "00001f15c4890000000d49444154789c6300010000050001"
                          "0d0a2db40000000049454e44ae426082");

QByteArray Gbk(const QString& text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QByteArray HomePage()
{
    QByteArray page
        = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>首页</title>"
          "<style>body{font:12px sans-serif;margin:0}li{display:inline-block;width:180px;"
          "height:90px;margin:4px;background:#eef}#film{position:absolute;left:300px;top:120px;"
          "width:200px;height:60px;background:#fcc}</style></head><body><h1>最新电影</h1>"
          "<a id=film href=\"/site/video1/1.html\" target=\"_blank\">立即播放</a><ul>";
    for (int i = 0; page.size() < 60 * 1024; ++i) {
        page += QStringLiteral(
            "<li><a href=\"/site/detail1/%1.html\"><img src=\"/site/img/%2.png\" width=40 "
            "height=56>影片 %1</a> 导演 某某 主演 某某 某某 2012 剧情 爱情 片长 98 分钟</li>")
                    .arg(i)
                    .arg(i % 24)
                    .toUtf8();
    }
    // The page's load event asks for /loaded.png: the moment the pane's page is loaded, seen
    // from the server. (The last picture is asked for earlier, as soon as the engine has
    // scanned the page's text.)
    page += "</ul><img src=\"/done.png\" width=1 height=1>"
            "<script>addEventListener('load', () => { new Image().src = '/loaded.png'; "
            "})</script></body></html>";
    return page;
}

// The news tab's page: a list of about 20 KB that tells the server when it has loaded.
QByteArray NewsPage()
{
    QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>资讯</title>"
                      "</head><body><h1>电影资讯</h1><ul>";
    for (int i = 0; page.size() < 20 * 1024; ++i)
        page += QStringLiteral("<li><a href=\"/site/news/%1.html\">第 %1 条资讯：新片定档，"
                               "主演见面会将在本周末举行</a></li>")
                    .arg(i)
                    .toUtf8();
    page += "</ul><script>addEventListener('load', () => { new Image().src = "
            "'/news-loaded.png'; })</script></body></html>";
    return page;
}

// A film's play page: the demo clip, looping.
QByteArray FilmPage()
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>播放</title></head>"
           "<body style=\"margin:0;background:#000\"><video src=\"/site/media/clip.mp4\" "
           "autoplay muted loop playsinline width=640 height=360></video></body></html>";
}

// The content server and the video site in one loopback server that notes when each path was
// asked for.
class ContentFixture : public QObject {
public:
    bool Listen(quint16 port, QString* error)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                Serve(socket);
        });
        if (!m_server.listen(QHostAddress::LocalHost, port)) {
            *error = m_server.errorString();
            return false;
        }
        return true;
    }
    QString Base() const { return u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()); }

    // Starts noting requests against this clock.
    void Reset(const QElapsedTimer* clock)
    {
        m_clock = clock;
        m_firstRequest.clear();
    }
    double FirstRequest(const QString& path) const { return m_firstRequest.value(path, kNone); }
    bool Requested(const QString& path) const { return m_firstRequest.contains(path); }

private:
    void Serve(QTcpSocket* socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            qsizetype end;
            while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = buffer->left(end);
                buffer->remove(0, end + 4);
                const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
                const QString path = QString::fromLatin1(words.value(1)).section(u'?', 0, 0);
                if (m_clock && !m_firstRequest.contains(path))
                    m_firstRequest.insert(path, double(m_clock->nsecsElapsed()) / 1e6);
                Answer(socket, path);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void Answer(QTcpSocket* socket, const QString& path)
    {
        QByteArray body, type = "text/plain; charset=gbk";
        int status = 200;
        if (path == u"/vistor/wangzhi.txt"_s) {
            body = Gbk(Base() + u"/site/"_s);
        } else if (path == u"/vistor/gonggao.txt"_s) {
            body = Gbk(
                u"欢迎使用，片库每日更新@@%1/bbs/!!春节期间服务器维护@@%1/bbs/"_s.arg(Base()));
        } else if (path == u"/vistor/bangzhutishi.txt"_s) {
            body = Gbk(
                u"双击历史记录可直接打开影片@右键菜单可以加入收藏@点此打开列表可看网络电视"_s);
        } else if (path == u"/site/"_s) {
            static const QByteArray home = HomePage();
            body = home;
            type = "text/html; charset=utf-8";
        } else if (path == u"/site/html/part/index17.html"_s) {
            static const QByteArray news = NewsPage();
            body = news;
            type = "text/html; charset=utf-8";
        } else if (path == u"/site/video1/1.html"_s) {
            body = FilmPage();
            type = "text/html; charset=utf-8";
        } else if (path == u"/site/media/clip.mp4"_s) {
            static const QByteArray clip = [] {
                QFile file(QStringLiteral(BENCH_CLIP));
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            }();
            body = clip;
            type = "video/mp4";
        } else if (path == u"/done.png"_s || path == u"/loaded.png"_s
            || path == u"/news-loaded.png"_s || path.startsWith(u"/site/img/"_s)) {
            body = kPixel;
            type = "image/png";
        } else {
            status = 404;
            body = "not found";
        }
        QByteArray response = "HTTP/1.1 " + QByteArray::number(status)
            + (status == 200 ? " OK" : " Not Found") + "\r\nContent-Type: " + type
            + "\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nCache-Control: no-store\r\nConnection: keep-alive\r\n\r\n" + body;
        socket->write(response);
    }

    QTcpServer m_server;
    const QElapsedTimer* m_clock = nullptr;
    QHash<QString, double> m_firstRequest;
};

// Top-level windows as the X server maps them.
class MapWatcher : public QObject {
public:
    std::function<void(quint32 pid, QRect geometry)> onMapped;

    ~MapWatcher()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    bool Open()
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return false;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        const xcb_window_t root = screens.data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            return false;
        m_pidAtom = atom->atom;
        free(atom);
        xcb_flush(m_connection);
        m_notifier = new QSocketNotifier(
            xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { Read(); });
        return true;
    }

    // Events can queue inside xcb during a round trip, so the queue is also read on a timer.
    void Read()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!map->override_redirect && onMapped)
                    onMapped(PidOf(map->window), GeometryOf(map->window));
            }
            free(event);
        }
    }

private:
    quint32 PidOf(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        quint32 pid = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = *static_cast<quint32*>(xcb_get_property_value(reply));
        free(reply);
        return pid;
    }

    // With no window manager a top-level window's parent is the root: its place is on screen.
    QRect GeometryOf(xcb_window_t window)
    {
        xcb_get_geometry_reply_t* reply
            = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const QRect geometry
            = reply ? QRect(reply->x, reply->y, reply->width, reply->height) : QRect();
        free(reply);
        return geometry;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_pidAtom = 0;
    QSocketNotifier* m_notifier = nullptr;
};

QList<pid_t> ProcessTree(pid_t root)
{
    QHash<pid_t, QList<pid_t>> children;
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The name in parentheses may hold spaces: the fields after it are state, then ppid.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        children[pid_t(fields.value(1).toInt())] << pid;
    }
    QList<pid_t> tree { root };
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.value(tree[i]);
    return tree;
}

// Memory of a process tree in MB: Pss, and the private part alone (what the tree would give back
// on ending, whoever else maps the same libraries; steadier when other programs run beside it).
struct Memory {
    double pss = std::numeric_limits<double>::quiet_NaN();
    double privateMb = std::numeric_limits<double>::quiet_NaN();
    double ownPagesMb = std::numeric_limits<double>::quiet_NaN();
};

// The tree's resident pages, each counted once however many of its processes map it: what Pss
// summed over the tree would read if nothing else on the machine mapped the same libraries.
// Pss itself moves by tens of MB as other programs that use the web engine come and go. Needs
// the page frame numbers of /proc/PID/pagemap, which only root may read; NaN otherwise.
double OwnPagesMb(const QList<pid_t>& tree)
{
    std::vector<quint64> frames;
    for (pid_t pid : tree) {
        QFile smaps(u"/proc/%1/smaps"_s.arg(pid));
        QFile pagemap(u"/proc/%1/pagemap"_s.arg(pid));
        if (!smaps.open(QIODevice::ReadOnly) || !pagemap.open(QIODevice::ReadOnly))
            continue;
        quint64 start = 0, end = 0;
        for (const QByteArray& line : smaps.readAll().split('\n')) {
            const qsizetype dash = line.indexOf('-');
            const qsizetype space = line.indexOf(' ');
            if (dash > 0 && space > dash && !line.left(space).endsWith(':')) {
                start = line.left(dash).toULongLong(nullptr, 16);
                end = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
                continue;
            }
            if (!line.startsWith("Rss:")
                || line.mid(4).trimmed().split(' ').value(0).toLongLong() == 0)
                continue;
            const quint64 pages = (end - start) / 4096;
            if (!pagemap.seek(qint64(start / 4096 * 8)))
                continue;
            const QByteArray entries = pagemap.read(qint64(pages * 8));
            for (qsizetype i = 0; i + 8 <= entries.size(); i += 8) {
                quint64 entry;
                std::memcpy(&entry, entries.constData() + i, 8);
                if (entry >> 63) // present
                    frames.push_back(entry & ((quint64(1) << 55) - 1));
            }
        }
    }
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    if (!frames.empty() && frames.back() == 0) // frame numbers hidden: not root
        return std::numeric_limits<double>::quiet_NaN();
    return double(frames.size()) * 4096.0 / (1024.0 * 1024.0);
}

Memory MemoryOf(const QList<pid_t>& tree)
{
    qint64 pssKb = 0, privateKb = 0;
    for (pid_t pid : tree) {
        QFile rollup(u"/proc/%1/smaps_rollup"_s.arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            const qint64 kb
                = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
            if (line.startsWith("Pss:"))
                pssKb += kb;
            else if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
                privateKb += kb;
        }
    }
    return { double(pssKb) / 1024.0, double(privateKb) / 1024.0, OwnPagesMb(tree) };
}

// One line per process of the tree: what each costs, for finding where memory goes.
void PrintPerProcess(const char* when, pid_t root, const QList<pid_t>& tree)
{
    for (pid_t pid : tree) {
        QFile cmdline(u"/proc/%1/cmdline"_s.arg(pid));
        QString type = pid == root ? u"program"_s : u"?"_s;
        if (pid != root && cmdline.open(QIODevice::ReadOnly)) {
            for (const QByteArray& word : cmdline.readAll().split('\0')) {
                if (word.startsWith("--type="))
                    type = QString::fromLatin1(word.mid(7));
            }
        }
        // Qt's engine forks its pages from a zygote without renaming them: a zygote's child is one.
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        pid_t parent = 0;
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray line = stat.readAll();
            parent = pid_t(line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toInt());
        }
        if (type == u"zygote"_s && parent != root)
            type = u"zygote child (page)"_s;
        const Memory m = MemoryOf({ pid });
        std::printf("      %-10s pid %-7d %-22s Pss %6.1f MB  private %6.1f MB\n", when, int(pid),
            qPrintable(type), m.pss, m.privateMb);
    }
}

bool Alive(pid_t pid) { return ::kill(pid, 0) == 0 && QFile::exists(u"/proc/%1"_s.arg(pid)); }

// Serves events until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return condition();
}

void Pause(int ms)
{
    WaitFor([] { return false; }, ms);
}

// CPU time of a process tree over a stretch of wall time, from every thread's schedstat
// (nanoseconds, where /proc/PID/stat counts 10-ms ticks). Threads are read every 200 ms: one
// that appears meanwhile counts from zero, one that ends keeps what it had last been seen with.
struct CpuShare {
    double tree = kNone; // percent of one core
    double program = kNone; // the root process alone
};

CpuShare MeasureCpu(pid_t root, int seconds, bool listThreads = false)
{
    struct Thread {
        qint64 first = 0, last = 0;
        bool program = false;
    };
    QHash<QString, Thread> threads; // "pid/tid"
    bool firstPass = true;
    const auto read = [&] {
        for (pid_t pid : ProcessTree(root)) {
            const QString taskDir = u"/proc/%1/task"_s.arg(pid);
            for (const QString& tid : QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile schedstat(taskDir + u'/' + tid + u"/schedstat"_s);
                if (!schedstat.open(QIODevice::ReadOnly))
                    continue;
                const qint64 ns = schedstat.readAll().split(' ').value(0).toLongLong();
                const QString key = QString::number(pid) + u'/' + tid;
                auto it = threads.find(key);
                if (it == threads.end())
                    it = threads.insert(key, { firstPass ? ns : 0, ns, pid == root });
                it->last = std::max(it->last, ns);
            }
        }
        firstPass = false;
    };
    QElapsedTimer wall;
    wall.start();
    read();
    while (wall.elapsed() < seconds * 1000) {
        Pause(int(std::min<qint64>(200, seconds * 1000 - wall.elapsed())));
        read();
    }
    const double wallNs = double(wall.nsecsElapsed());
    if (listThreads) {
        // The busiest threads, by name: where an idle program's time goes.
        QList<std::pair<qint64, QString>> busiest;
        for (auto it = threads.cbegin(); it != threads.cend(); ++it) {
            QFile comm(u"/proc/%1/task/%2/comm"_s.arg(
                it.key().section(u'/', 0, 0), it.key().section(u'/', 1)));
            const QString name = comm.open(QIODevice::ReadOnly)
                ? QString::fromLocal8Bit(comm.readAll().trimmed())
                : u"(ended)"_s;
            busiest << std::pair { it->last - it->first, it.key() + u' ' + name };
        }
        std::sort(busiest.begin(), busiest.end(), std::greater<>());
        for (qsizetype i = 0; i < std::min<qsizetype>(6, busiest.size()); ++i)
            std::printf("      thread %-36s %6.3f %%\n", qPrintable(busiest[i].second),
                100.0 * double(busiest[i].first) / wallNs);
    }
    qint64 tree = 0, program = 0;
    for (const Thread& t : std::as_const(threads)) {
        tree += t.last - t.first;
        if (t.program)
            program += t.last - t.first;
    }
    return { 100.0 * double(tree) / wallNs, 100.0 * double(program) / wallNs };
}

// A left click at a place on the screen, as a user's.
void ClickAt(QPoint at)
{
    QProcess::execute(u"xdotool"_s,
        { u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s });
}

struct Sample {
    double mapped = kNone;
    double loaded = kNone;
    double lastPicture = kNone;
    double navigation = kNone; // the home page asked for
    double siteAsked = kNone; // tessik: the site address asked for
    double pssMb = kNone;
    double privateMb = kNone;
    double ownPagesMb = kNone;
    int processes = 0;
    CpuShare idle;
    double pssLateMb = kNone; // tessik: after the tab tour; bare: at the same point of its run
    double privateLateMb = kNone;
    double ownPagesLateMb = kNone;
    int processesLate = 0;
    CpuShare panels;
    int panelsMapped = 0;
    CpuShare film; // tessik: the film playing in the play pane
    bool filmPlaying = false; // its clip was asked for
    QString compositing; // tessik: what it said it chose
    bool toured = false; // the news tab's page was asked for: the clicks landed
    QString own; // what the program printed about itself
};

// TessikGl: tessik with the user's variable asking for OpenGL, as it composited before it chose.
enum class Kind { Bare, Floor, BareTick, Tessik, TessikGl, Chromium };

bool IsBare(Kind kind) { return kind == Kind::Bare || kind == Kind::Floor; }

bool IsTessik(Kind kind) { return kind == Kind::Tessik || kind == Kind::TessikGl; }

struct Program {
    Kind kind;
    QString label;
    QString path;
    QStringList arguments;
};

struct Options {
    int rounds = 5;
    int warmup = 1;
    int settleMs = 3000;
    int cpuSeconds = 10;
    QString engineFlags; // more Chromium flags for tessik only, for trying remedies
    bool perProcess = false;
    QStringList tessikEnvironment; // NAME=VALUE for tessik only, for trying remedies
};

// The tab buttons and the panels' image buttons, in window coordinates (their middles).
constexpr QPoint kPlayTab(178, 14), kMoviesTab(238, 14), kTvTab(298, 14), kNewsTab(359, 14);
constexpr QPoint kHistoryButton(479, 14), kFavouritesButton(420, 14);
// A side panel's close label, in the panel's coordinates.
constexpr QPoint kPanelClose(60, 13);
// The home page's film link, in window coordinates: the pane's place plus the link's middle.
constexpr QPoint kFilmLink(2 + 400, 28 + 150);

Sample Run(const Program& program, ContentFixture& fixture, MapWatcher& watcher,
    const Options& options, bool warm, bool tour)
{
    Sample sample;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    // Anything but loopback goes to a dead local port.
    QString engineFlags = u"--proxy-server=127.0.0.1:9"_s;
    if (IsTessik(program.kind) && !options.engineFlags.isEmpty())
        engineFlags += u' ' + options.engineFlags;
    env.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s, engineFlags);
    if (::geteuid() == 0)
        env.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"1"_s);
    if (IsTessik(program.kind)) {
        env.remove(u"QT_QUICK_BACKEND"_s);
        env.remove(u"QSG_RHI_BACKEND"_s);
        for (const QString& setting : options.tessikEnvironment)
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    }
    if (program.kind == Kind::TessikGl)
        env.insert(u"QSG_RHI_BACKEND"_s, u"opengl"_s);
    QStringList arguments = program.arguments;
    if (program.kind == Kind::Chromium)
        arguments.prepend(u"--user-data-dir="_s + home.filePath(u"chromium"_s));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Read once the run is over: a full pipe would stall the engines' chatter.
    const QString errorFile = home.filePath(u"stderr.txt"_s);
    process.setStandardErrorFile(errorFile);
    QElapsedTimer clock;
    fixture.Reset(&clock);
    QPoint origin(50, 50);
    QList<pid_t> tree;
    watcher.onMapped = [&](quint32 pid, QRect geometry) {
        const pid_t root = pid_t(process.processId());
        if (pid == 0 || (pid_t(pid) != root && !ProcessTree(root).contains(pid_t(pid))))
            return;
        if (geometry.size() == QSize(120, 585)) {
            ++sample.panelsMapped;
            return;
        }
        // Chromium draws its own frame around the page: any window of its size class counts.
        const bool main = program.kind == Kind::Chromium
            ? geometry.width() >= 900 && geometry.height() >= 500
            : geometry.size() == QSize(1000, 585);
        if (main && std::isnan(sample.mapped)) {
            sample.mapped = double(clock.nsecsElapsed()) / 1e6;
            origin = geometry.topLeft();
        }
    };
    QTimer xcbPoll;
    QObject::connect(&xcbPoll, &QTimer::timeout, &watcher, [&] { watcher.Read(); });
    xcbPoll.start(2);

    clock.start();
    process.start(program.path, arguments);
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program.path));
        return sample;
    }
    const pid_t root = pid_t(process.processId());
    WaitFor(
        [&] { return !std::isnan(sample.mapped) && fixture.Requested(u"/loaded.png"_s); }, 60000);
    sample.loaded = fixture.FirstRequest(u"/loaded.png"_s);
    sample.lastPicture = fixture.FirstRequest(u"/done.png"_s);
    sample.navigation = fixture.FirstRequest(u"/site/"_s);
    sample.siteAsked = fixture.FirstRequest(u"/vistor/wangzhi.txt"_s);
    Pause(options.settleMs);
    tree = ProcessTree(root);
    const Memory settled = MemoryOf(tree);
    sample.pssMb = settled.pss;
    sample.privateMb = settled.privateMb;
    sample.ownPagesMb = settled.ownPagesMb;
    sample.processes = int(tree.size());
    if (options.perProcess)
        PrintPerProcess("settled", root, tree);

    if (!warm) {
        sample.idle = MeasureCpu(root, options.cpuSeconds, options.perProcess);
        const auto readLate = [&] {
            tree = ProcessTree(root);
            const Memory late = MemoryOf(tree);
            sample.pssLateMb = late.pss;
            sample.privateLateMb = late.privateMb;
            sample.ownPagesLateMb = late.ownPagesMb;
            sample.processesLate = int(tree.size());
        };
        if (IsTessik(program.kind) && tour) {
            // The panels first, on the start-up's settled state, so that their stretch measures
            // them and not what the tab tour leaves running; closed again before the tour.
            ClickAt(origin + kHistoryButton);
            ClickAt(origin + kFavouritesButton);
            Pause(1500);
            sample.panels = MeasureCpu(root, options.cpuSeconds, options.perProcess);
            // Both panels stand on the same place, the one opened last on top.
            ClickAt(kPanelClose + QPoint(origin.x() + 1000, origin.y()));
            Pause(200);
            ClickAt(kPanelClose + QPoint(origin.x() + 1000, origin.y()));
            Pause(300);
            ClickAt(origin + kPlayTab);
            Pause(1000);
            ClickAt(origin + kMoviesTab);
            Pause(1000);
            ClickAt(origin + kTvTab);
            Pause(1500);
            ClickAt(origin + kNewsTab);
            sample.toured
                = WaitFor([&] { return fixture.Requested(u"/news-loaded.png"_s); }, 10000);
            Pause(500);
            ClickAt(origin + kMoviesTab);
            Pause(options.settleMs);
            readLate();
            if (options.perProcess)
                PrintPerProcess("toured", root, tree);
            // A film from the home page, playing in the play pane.
            ClickAt(origin + kFilmLink);
            sample.filmPlaying
                = WaitFor([&] { return fixture.Requested(u"/site/media/clip.mp4"_s); }, 10000);
            Pause(3000);
            sample.film = MeasureCpu(root, options.cpuSeconds, options.perProcess);
        } else if (IsBare(program.kind) && tour) {
            // The same stretches at the same ages as tessik's: a second idle one where tessik's
            // panels are open, then the time of the tab tour.
            Pause(1500);
            sample.panels = MeasureCpu(root, options.cpuSeconds, options.perProcess);
            Pause(500 + 4000 + options.settleMs);
            readLate();
        }
    }
    watcher.onMapped = nullptr;

    // Ends the whole tree, by pid: the engine's helper processes would outlive a lone parent.
    const QList<pid_t> ending = ProcessTree(root);
    ::kill(root, SIGTERM);
    WaitFor([&] { return process.state() == QProcess::NotRunning; }, 5000);
    for (pid_t pid : ending) {
        if (Alive(pid))
            ::kill(pid, SIGKILL);
    }
    process.waitForFinished(5000);
    WaitFor([&] { return std::none_of(ending.begin(), ending.end(), Alive); }, 5000);
    sample.own = QString::fromLocal8Bit(process.readAllStandardOutput()).simplified();
    QFile said(errorFile);
    if (said.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : said.readAll().split('\n')) {
            if (line.startsWith("tessik: compositing "))
                sample.compositing = QString::fromLocal8Bit(line.mid(20)).trimmed();
        }
    }
    return sample;
}

struct Spread {
    double median = kNone, min = kNone, max = kNone;
};

Spread SpreadOf(QList<double> values)
{
    values.removeIf([](double v) { return std::isnan(v); });
    if (values.isEmpty())
        return {};
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return { median, values.first(), values.last() };
}

QString Cell(const Spread& s, int precision)
{
    if (std::isnan(s.median))
        return u"n/a"_s;
    return u"%1 [%2–%3]"_s.arg(s.median, 0, 'f', precision)
        .arg(s.min, 0, 'f', precision)
        .arg(s.max, 0, 'f', precision);
}

Spread Of(const QList<Sample>& samples, const std::function<double(const Sample&)>& field)
{
    QList<double> values;
    for (const Sample& s : samples)
        values << field(s);
    return SpreadOf(values);
}

QString Ratio(const Spread& baseline, const Spread& measured)
{
    if (std::isnan(baseline.median) || std::isnan(measured.median) || baseline.median == 0)
        return u"n/a"_s;
    return QString::number(measured.median / baseline.median, 'f', 2);
}

// One line of the comparison, and one line for the runner's summary table (tab-separated,
// marked "@summary"). A goal is either on the ratio (maxRatio) or on tessik's own figure
// (maxValue); the other is NaN.
void PrintFigure(const char* what, const char* baselineName, const Spread& baseline,
    const Spread& measured, int precision, const char* unit, double maxRatio, double maxValue,
    bool inSummary = true, const QString& whyNot = {})
{
    const QString ratio = Ratio(baseline, measured);
    std::printf("%-44s %-26s %-26s %s\n", what, qPrintable(Cell(baseline, precision)),
        qPrintable(Cell(measured, precision)), qPrintable(ratio));
    if (!inSummary)
        return;
    QString goal = u"—"_s, met = u"—"_s;
    if (!std::isnan(maxRatio)) {
        goal = u"ratio ≤ %1"_s.arg(maxRatio, 0, 'f', 2);
        if (ratio != u"n/a"_s)
            met = ratio.toDouble() <= maxRatio ? u"yes"_s : u"no"_s;
    } else if (!std::isnan(maxValue)) {
        goal = u"≤ %1 %2"_s.arg(maxValue, 0, 'g', 3).arg(QString::fromUtf8(unit));
        if (!std::isnan(measured.median))
            met = measured.median <= maxValue ? u"yes"_s : u"no"_s;
    }
    if (met == u"no"_s && !whyNot.isEmpty())
        met += u": "_s + whyNot;
    const auto value = [&](const Spread& s) {
        return std::isnan(s.median)
            ? u"n/a"_s
            : u"%1 %2"_s.arg(s.median, 0, 'f', precision).arg(QString::fromUtf8(unit));
    };
    std::printf("@summary\t%s\t%s: %s\t%s\t%s\t%s\t%s\n", what, baselineName,
        qPrintable(value(baseline)), qPrintable(value(measured)), qPrintable(ratio),
        qPrintable(goal), qPrintable(met));
}

void PrintSkipped(const char* what, const char* why)
{
    std::printf("%-44s skipped: %s\n", what, why);
    std::printf("@summary\t%s\tskipped: %s\t—\t—\t—\t—\n", what, why);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    QString bareView = QStringLiteral(BENCH_BARE_VIEW), tessik = QStringLiteral(TESSIK_PROGRAM);
    QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString next = args.value(i + 1);
        if (args[i] == u"--rounds"_s || args[i] == u"--pairs"_s)
            options.rounds = next.toInt(), ++i;
        else if (args[i] == u"--warmup"_s)
            options.warmup = next.toInt(), ++i;
        else if (args[i] == u"--settle-ms"_s)
            options.settleMs = next.toInt(), ++i;
        else if (args[i] == u"--cpu-seconds"_s)
            options.cpuSeconds = next.toInt(), ++i;
        else if (args[i] == u"--engine-flags"_s)
            options.engineFlags = next, ++i;
        else if (args[i] == u"--bare"_s)
            bareView = next, ++i;
        else if (args[i] == u"--program"_s)
            tessik = next, ++i;
        else if (args[i] == u"--chromium"_s)
            chromium = next, ++i;
        else if (args[i] == u"--no-chromium"_s)
            chromium.clear();
        else if (args[i] == u"--per-process"_s)
            options.perProcess = true;
        else if (args[i] == u"--tessik-env"_s)
            options.tessikEnvironment << next, ++i;
        else {
            std::fprintf(stderr,
                "usage: bench_startup [--rounds N] [--warmup N] [--settle-ms MS] "
                "[--cpu-seconds S] [--engine-flags 'FLAGS for tessik'] [--bare PATH] "
                "[--program PATH] [--chromium PATH | --no-chromium] [--per-process] "
                "[--tessik-env NAME=VALUE]...\n");
            return 2;
        }
    }
    options.cpuSeconds = std::max(1, options.cpuSeconds);

    const QUrl contentServer(QStringLiteral(TESSIK_CONTENT_SERVER));
    if (contentServer.host() != u"127.0.0.1"_s && contentServer.host() != u"localhost"_s) {
        std::printf("skipped: tessik was built for the content server %s, not a loopback one\n",
            qPrintable(contentServer.toString()));
        return 0;
    }
    ContentFixture fixture;
    QString error;
    if (!fixture.Listen(quint16(contentServer.port(80)), &error)) {
        std::printf("skipped: cannot serve %s (%s); is a demo server running there?\n",
            qPrintable(contentServer.toString()), qPrintable(error));
        return 0;
    }
    MapWatcher watcher;
    if (!watcher.Open()) {
        std::printf("skipped: no X display (run under xvfb-run)\n");
        return 0;
    }
    const bool haveReal = QFile::exists(tessik);
    if (!haveReal)
        std::printf("tessik not built at %s: only the baselines run\n", qPrintable(tessik));
    const bool haveXdotool = !QStandardPaths::findExecutable(u"xdotool"_s).isEmpty();
    if (!haveXdotool)
        std::printf(
            "xdotool is not installed: no tab tour and no panels (apt-get install xdotool)\n");
    if (chromium.isEmpty())
        std::printf(
            "chromium is not installed: its column is skipped (apt-get install chromium)\n");

    const QString home = fixture.Base() + u"/site/"_s;
    QList<Program> programs {
        { Kind::Floor, u"floor"_s, bareView, { u"--software"_s, home } },
        { Kind::Bare, u"bare"_s, bareView, { home } },
        { Kind::Tessik, u"tessik"_s, tessik, {} },
        { Kind::BareTick, u"bare+1ms"_s, bareView, { u"--tick-ms"_s, u"1"_s, home } },
        { Kind::TessikGl, u"tessik-gl"_s, tessik, {} },
    };
    if (!chromium.isEmpty()) {
        QStringList flags { u"--app="_s + home, u"--window-size=1000,585"_s,
            u"--window-position=50,50"_s, u"--no-first-run"_s, u"--no-default-browser-check"_s,
            u"--disable-background-networking"_s, u"--disable-component-update"_s,
            u"--disable-sync"_s, u"--disable-quic"_s, u"--disable-default-apps"_s,
            u"--password-store=basic"_s, u"--proxy-server=127.0.0.1:9"_s };
        // Chromium's sandbox cannot start as root; for every other user it stays on.
        if (::geteuid() == 0)
            flags << u"--no-sandbox"_s;
        programs.append({ Kind::Chromium, u"chromium"_s, chromium, flags });
    }
    QHash<int, QList<Sample>> samples;
    std::printf("%d rounds after %d warm-up, interleaved; content server and site at %s; "
                "settle %d ms, CPU over %d s%s\n",
        options.rounds, options.warmup, qPrintable(fixture.Base()), options.settleMs,
        options.cpuSeconds,
        options.engineFlags.isEmpty()
            ? ""
            : qPrintable(u"; tessik's engine also given: "_s + options.engineFlags));
    std::printf("%-4s %-9s %6s %7s %8s %7s %7s %7s %7s %5s %6s %6s %7s %7s %7s %5s %7s %6s  %s\n",
        "run", "program", "nav", "mapped", "last pic", "loaded", "Pss MB", "private", "alone",
        "procs", "idle%", "(prog)", "Pss2 MB", "private", "alone", "procs", "panels%", "film%",
        "own report (ms from its main())");
    for (int i = -options.warmup; i < options.rounds; ++i) {
        for (const Program& program : std::as_const(programs)) {
            const bool warm = i < 0;
            if (IsTessik(program.kind) && !haveReal)
                continue;
            if (warm && (program.kind == Kind::BareTick || program.kind == Kind::TessikGl))
                continue;
            const Sample s = Run(program, fixture, watcher, options, warm, haveXdotool);
            std::printf("%-4s %-9s %6.1f %7.1f %8.1f %7.1f %7.1f %7.1f %7.1f %5d %6.2f %6.2f "
                        "%7.1f %7.1f %7.1f %5d %7.2f %6.2f  %s%s%s\n",
                warm ? "warm" : qPrintable(QString::number(i + 1)), qPrintable(program.label),
                s.navigation, s.mapped, s.lastPicture, s.loaded, s.pssMb, s.privateMb, s.ownPagesMb,
                s.processes, s.idle.tree, s.idle.program, s.pssLateMb, s.privateLateMb,
                s.ownPagesLateMb, s.processesLate, s.panels.tree, s.film.tree, qPrintable(s.own),
                IsTessik(program.kind) && !warm && haveXdotool
                    ? (s.toured ? (s.panelsMapped == 2 ? "" : " [panels did not open]")
                                : " [tab clicks did not land]")
                    : "",
                IsTessik(program.kind) && !warm && haveXdotool && s.toured && !s.filmPlaying
                    ? " [the film did not start]"
                    : "");
            std::fflush(stdout);
            if (!warm)
                samples[int(program.kind)] << s;
        }
    }

    const QList<Sample>& bare = samples[int(Kind::Bare)];
    const QList<Sample>& real = samples[int(Kind::Tessik)];
    const QList<Sample>& tick = samples[int(Kind::BareTick)];
    const QList<Sample>& chrome = samples[int(Kind::Chromium)];
    const auto mapped = [](const Sample& s) { return s.mapped; };
    const auto loaded = [](const Sample& s) { return s.loaded; };
    const auto pss = [](const Sample& s) { return s.pssMb; };
    const auto pssLate = [](const Sample& s) { return s.pssLateMb; };
    const auto privateMb = [](const Sample& s) { return s.privateMb; };
    const auto privateLate = [](const Sample& s) { return s.privateLateMb; };
    const auto ownPages = [](const Sample& s) { return s.ownPagesMb; };
    const auto ownPagesLate = [](const Sample& s) { return s.ownPagesLateMb; };
    const auto idle = [](const Sample& s) { return s.idle.tree; };
    const auto panels = [](const Sample& s) { return s.panels.tree; };

    std::printf("\nmedian [min–max] over %d runs each             %-26s %-26s %s\n", options.rounds,
        "baseline", "tessik", "ratio");
    const QList<Sample>& gl = samples[int(Kind::TessikGl)];
    const auto navigation = [](const Sample& s) { return s.navigation; };
    const auto film = [](const Sample& s) { return s.film.tree; };
    const auto siteAsked = [](const Sample& s) { return s.siteAsked; };
    const auto processes = [](const Sample& s) { return double(s.processes); };
    const auto processesLate = [](const Sample& s) { return double(s.processesLate); };
    const auto ms = [](const Spread& s) { return QString::number(s.median, 'f', 0); };
    // Where a load's time went: until navigation began, and from there to the load event.
    const auto loadWhy = [&](const QList<Sample>& other, const char* name) {
        const Spread nav = Of(real, navigation), otherNav = Of(other, navigation);
        const Spread load = Of(real, loaded), otherLoad = Of(other, loaded);
        return u"navigation began at %1 ms (%2 %3 ms), the page took %4 ms more (%2 %5 ms)"_s.arg(
            ms(nav), QString::fromUtf8(name), ms(otherNav),
            QString::number(load.median - nav.median, 'f', 0),
            QString::number(otherLoad.median - otherNav.median, 'f', 0));
    };
    // Against the floor first: the bare view composited as tessik composites here.
    const QList<Sample>& floor = samples[int(Kind::Floor)];
    const auto navToLoad = [](const Sample& s) { return s.loaded - s.navigation; };
    PrintFigure("exec → main window mapped (ms)", "floor", Of(floor, mapped), Of(real, mapped), 0,
        "ms", kNone, kNone);
    PrintFigure("exec → home page loaded (ms)", "floor", Of(floor, loaded), Of(real, loaded), 0,
        "ms", 1.00, kNone, true, loadWhy(floor, "floor"));
    {
        // A goal on the difference: the floor's navigation plus 10 ms.
        const Spread floorNav = Of(floor, navigation), realNav = Of(real, navigation);
        PrintFigure("exec → navigation start (ms)", "floor", floorNav, realNav, 0, "ms", kNone,
            std::isnan(floorNav.median) ? kNone : floorNav.median + 10.0, true,
            u"the site address was asked for at %1 ms, the window mapped at %2 ms (floor %3 ms)"_s
                .arg(ms(Of(real, siteAsked)), ms(Of(real, mapped)), ms(Of(floor, mapped))));
    }
    PrintFigure("navigation start → loaded (ms)", "floor", Of(floor, navToLoad),
        Of(real, navToLoad), 0, "ms", kNone, kNone);
    PrintFigure("footprint, start-up settled: each page once (MB)", "floor", Of(floor, ownPages),
        Of(real, ownPages), 1, "MB", 1.00, kNone, true,
        u"%1 processes (floor %2), private part %3 MB (floor %4 MB)"_s.arg(ms(Of(real, processes)),
            ms(Of(floor, processes)), QString::number(Of(real, privateMb).median, 'f', 1),
            QString::number(Of(floor, privateMb).median, 'f', 1)));
    PrintFigure("Pss, start-up settled (MB)", "floor", Of(floor, pss), Of(real, pss), 1, "MB",
        kNone, kNone);
    PrintFigure("  its private part (MB)", "floor", Of(floor, privateMb), Of(real, privateMb), 1,
        "MB", kNone, kNone, false);
    if (haveXdotool) {
        PrintFigure("footprint after the tab tour (MB)", "floor at that age",
            Of(floor, ownPagesLate), Of(real, ownPagesLate), 1, "MB", 1.00, kNone, true,
            u"%1 processes after the tour (floor %2)"_s.arg(
                ms(Of(real, processesLate)), ms(Of(floor, processesLate))));
        PrintFigure("footprint after the tab tour, vs its own start (MB)", "tessik at start",
            Of(real, ownPages), Of(real, ownPagesLate), 1, "MB", 1.05, kNone, true,
            u"%1 processes after the tour, %2 at start"_s.arg(
                ms(Of(real, processesLate)), ms(Of(real, processes))));
        PrintFigure("Pss, every tab visited, movies again (MB)", "floor", Of(floor, pssLate),
            Of(real, pssLate), 1, "MB", kNone, kNone);
        PrintFigure("  its private part (MB)", "floor", Of(floor, privateLate),
            Of(real, privateLate), 1, "MB", kNone, kNone, false);
    } else {
        PrintSkipped("footprint after the tab tour (MB)", "xdotool not installed");
    }
    // The bare view with the engine's default (OpenGL) compositing: the older, easier baseline.
    PrintFigure("exec → home page loaded, vs OpenGL bare (ms)", "bare view, OpenGL",
        Of(bare, loaded), Of(real, loaded), 0, "ms", kNone, kNone);
    PrintFigure("exec → navigation start, vs OpenGL bare (ms)", "bare view, OpenGL",
        Of(bare, navigation), Of(real, navigation), 0, "ms", kNone, kNone);
    PrintFigure("footprint at start, vs OpenGL bare (MB)", "bare view, OpenGL", Of(bare, ownPages),
        Of(real, ownPages), 1, "MB", kNone, kNone);
    if (haveXdotool)
        PrintFigure("footprint after the tour, vs OpenGL bare (MB)", "bare view, OpenGL",
            Of(bare, ownPagesLate), Of(real, ownPagesLate), 1, "MB", kNone, kNone);
    if (chrome.isEmpty()) {
        PrintSkipped("exec → home page loaded, vs Chromium (ms)",
            args.contains(u"--no-chromium"_s) ? "not asked for" : "chromium not installed");
    } else {
        PrintFigure("exec → home page loaded, vs Chromium (ms)", "chromium --app",
            Of(chrome, loaded), Of(real, loaded), 0, "ms", kNone, kNone, true,
            loadWhy(chrome, "chromium"));
        PrintFigure("exec → navigation start, vs Chromium (ms)", "chromium --app",
            Of(chrome, navigation), Of(real, navigation), 0, "ms", kNone, kNone);
        PrintFigure("footprint at start, vs Chromium (MB)", "chromium --app", Of(chrome, ownPages),
            Of(real, ownPages), 1, "MB", kNone, kNone);
        PrintFigure("Pss, start-up settled, vs Chromium (MB)", "chromium --app", Of(chrome, pss),
            Of(real, pss), 1, "MB", kNone, kNone, false);
    }
    // The engine's own work after a load shows in the bare view at the same age.
    const auto idleWhy = [](const Spread& bareShare) {
        return u"the floor itself takes %1 % at that age"_s.arg(bareShare.median, 0, 'f', 2);
    };
    PrintFigure("idle CPU, no panel open (% of a core)", "floor", Of(floor, idle), Of(real, idle),
        2, "%", kNone, 0.2, true, idleWhy(Of(floor, idle)));
    if (haveXdotool) {
        PrintFigure("idle CPU, both panels open (% of a core)", "floor", Of(floor, panels),
            Of(real, panels), 2, "%", kNone, 0.2, true, idleWhy(Of(floor, panels)));
        PrintFigure("CPU, the film playing (% of a core)", "tessik, OpenGL", Of(gl, film),
            Of(real, film), 1, "%", 1.00, kNone);
    } else {
        PrintSkipped("idle CPU, both panels open (% of a core)", "xdotool not installed");
        PrintSkipped("CPU, the film playing (% of a core)", "xdotool not installed");
    }
    QStringList chosen;
    for (const Sample& sample : real) {
        if (!chosen.contains(sample.compositing))
            chosen << sample.compositing;
    }
    const QString said = chosen.join(u" / "_s);
    std::printf(
        "%-44s %s\n", "compositing chosen", qPrintable(said.isEmpty() ? u"(not said)"_s : said));
    std::printf("@summary\tcompositing chosen\t—\t%s\t—\t—\t—\n",
        qPrintable(said.isEmpty() ? u"(not said)"_s : said));
    const Spread bareIdle = Of(bare, idle), tickIdle = Of(tick, idle);
    std::printf("%-44s %-26s %-26s %s\n", "reference: bare view + empty 1-ms QTimer (%)",
        qPrintable(Cell(bareIdle, 2)), qPrintable(Cell(tickIdle, 2)),
        qPrintable(Ratio(bareIdle, tickIdle)));
    std::printf("@summary\treference: an empty 1-ms QTimer, idle CPU\tbare view: %.2f %%\t"
                "(bare view + timer: %.2f %%)\t—\t—\t—\n",
        bareIdle.median, tickIdle.median);
    return 0;
}
