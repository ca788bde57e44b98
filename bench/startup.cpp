// Start-up of the real program against a bare web view, interleaved A B A B ..., measured the
// same way from outside for both.
//
// Method. The runner stands in for the content server itself: it listens on the address that
// was compiled into tessik (TESSIK_CONTENT_SERVER, loopback only) and serves the site address,
// the announcement and tips texts, and a site home page of about 60 KB with 24 pictures, whose
// last element is <img src="/done.png"> and whose load handler asks for /loaded.png. The bare
// view is given the same home page. For each run:
//   - the clock starts right before the program is started;
//   - "mapped" is when the X server reports the program's 1000 × 585 top-level window mapped
//     (MapNotify on the root window, matched by _NET_WM_PID); Qt paints on the expose that
//     follows, a few milliseconds later (the bare view's own "painted" figure shows by how much);
//   - "loaded" is when the page's load event asks for /loaded.png, that is once the home page
//     and all its pictures are in; the request for its last picture, /done.png, comes earlier
//     (the engine asks for pictures as soon as it has scanned the page text) and is printed
//     per run as "last picture";
//   - memory is the Pss of the program and every descendant process (smaps_rollup), read once
//     start-up has settled (a fixed wait after "loaded");
//   - then the whole process tree is ended, by pid.
// Each run gets fresh XDG data, cache and config directories, so no HTTP cache or profile is
// warm. A first pair is run and not counted, so that both programs meet warm file caches.
// Figures are printed; nothing here fails on a timing.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QSocketNotifier>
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
#include <functional>
#include <limits>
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
          "height:90px;margin:4px;background:#eef}</style></head><body><h1>最新电影</h1><ul>";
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
        } else if (path == u"/done.png"_s || path == u"/loaded.png"_s
            || path.startsWith(u"/site/img/"_s)) {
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
    std::function<void(quint32 pid, QSize size)> onMapped;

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
                    onMapped(PidOf(map->window), SizeOf(map->window));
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

    QSize SizeOf(xcb_window_t window)
    {
        xcb_get_geometry_reply_t* reply
            = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const QSize size = reply ? QSize(reply->width, reply->height) : QSize();
        free(reply);
        return size;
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

double PssMb(const QList<pid_t>& tree)
{
    qint64 kb = 0;
    for (pid_t pid : tree) {
        QFile rollup(u"/proc/%1/smaps_rollup"_s.arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                kb += line.mid(4).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return double(kb) / 1024.0;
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

struct Sample {
    double mapped = kNone;
    double loaded = kNone;
    double lastPicture = kNone;
    double pssMb = kNone;
    int processes = 0;
    QString own; // what the program printed about itself
};

struct Program {
    QString label;
    QString path;
    QStringList arguments;
};

Sample Run(const Program& program, ContentFixture& fixture, MapWatcher& watcher, int settleMs)
{
    Sample sample;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    // Anything but loopback goes to a dead local port.
    env.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s, u"--proxy-server=127.0.0.1:9"_s);
    if (::geteuid() == 0)
        env.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"1"_s);

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    fixture.Reset(&clock);
    watcher.onMapped = [&](quint32 pid, QSize size) {
        if (std::isnan(sample.mapped) && pid == quint32(process.processId())
            && size == QSize(1000, 585))
            sample.mapped = double(clock.nsecsElapsed()) / 1e6;
    };
    QTimer xcbPoll;
    QObject::connect(&xcbPoll, &QTimer::timeout, &watcher, [&] { watcher.Read(); });
    xcbPoll.start(2);

    clock.start();
    process.start(program.path, program.arguments);
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program.path));
        return sample;
    }
    WaitFor(
        [&] {
            return !std::isnan(sample.mapped)
                && !std::isnan(fixture.FirstRequest(u"/loaded.png"_s));
        },
        60000);
    sample.loaded = fixture.FirstRequest(u"/loaded.png"_s);
    sample.lastPicture = fixture.FirstRequest(u"/done.png"_s);
    WaitFor([] { return false; }, settleMs);
    const QList<pid_t> tree = ProcessTree(pid_t(process.processId()));
    sample.pssMb = PssMb(tree);
    sample.processes = int(tree.size());
    watcher.onMapped = nullptr;

    // Ends the whole tree, by pid: the engine's helper processes would outlive a lone parent.
    const QList<pid_t> ending = ProcessTree(pid_t(process.processId()));
    ::kill(pid_t(process.processId()), SIGTERM);
    WaitFor([&] { return process.state() == QProcess::NotRunning; }, 5000);
    for (pid_t pid : ending) {
        if (Alive(pid))
            ::kill(pid, SIGKILL);
    }
    process.waitForFinished(5000);
    WaitFor([&] { return std::none_of(ending.begin(), ending.end(), Alive); }, 5000);
    sample.own = QString::fromLocal8Bit(process.readAllStandardOutput()).simplified();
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

void PrintRow(const char* what, const QList<Sample>& bare, const QList<Sample>& real,
    double Sample::*field, int precision)
{
    QList<double> a, b;
    for (const Sample& s : bare)
        a << s.*field;
    for (const Sample& s : real)
        b << s.*field;
    const Spread sa = SpreadOf(a), sb = SpreadOf(b);
    const QString ratio = std::isnan(sa.median) || std::isnan(sb.median) || sa.median == 0
        ? u"n/a"_s
        : QString::number(sb.median / sa.median, 'f', 2);
    std::printf("%-34s %-26s %-26s %s\n", what, qPrintable(Cell(sa, precision)),
        qPrintable(Cell(sb, precision)), qPrintable(ratio));
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int pairs = 5, warmup = 1, settleMs = 3000;
    QString bareView = QStringLiteral(BENCH_BARE_VIEW), tessik = QStringLiteral(TESSIK_PROGRAM);
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString next = args.value(i + 1);
        if (args[i] == u"--pairs"_s)
            pairs = next.toInt(), ++i;
        else if (args[i] == u"--warmup"_s)
            warmup = next.toInt(), ++i;
        else if (args[i] == u"--settle-ms"_s)
            settleMs = next.toInt(), ++i;
        else if (args[i] == u"--bare"_s)
            bareView = next, ++i;
        else if (args[i] == u"--program"_s)
            tessik = next, ++i;
        else {
            std::fprintf(stderr,
                "usage: bench_startup [--pairs N] [--warmup N] [--settle-ms MS] [--bare PATH] "
                "[--program PATH]\n");
            return 2;
        }
    }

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
        std::printf("tessik not built at %s: only the bare view runs\n", qPrintable(tessik));

    const Program bare { u"bare"_s, bareView, { fixture.Base() + u"/site/"_s } };
    const Program real { u"tessik"_s, tessik, {} };
    QList<Sample> bareSamples, realSamples;
    std::printf("%d pairs after %d warm-up, interleaved; content server and site at %s\n", pairs,
        warmup, qPrintable(fixture.Base()));
    std::printf("%-4s %-7s %10s %13s %10s %9s %5s  %s\n", "run", "program", "mapped ms",
        "last picture", "loaded ms", "Pss MB", "procs", "own report (ms from its main())");
    for (int i = -warmup; i < pairs; ++i) {
        for (const Program* program : { &bare, &real }) {
            if (program == &real && !haveReal)
                continue;
            const Sample s = Run(*program, fixture, watcher, settleMs);
            std::printf("%-4s %-7s %10.1f %13.1f %10.1f %9.1f %5d  %s\n",
                i < 0 ? "warm" : qPrintable(QString::number(i + 1)), qPrintable(program->label),
                s.mapped, s.lastPicture, s.loaded, s.pssMb, s.processes, qPrintable(s.own));
            std::fflush(stdout);
            if (i >= 0)
                (program == &bare ? bareSamples : realSamples) << s;
        }
    }

    std::printf("\nmedian [min–max] over %d runs each  %-26s %-26s %s\n", pairs, "bare view",
        "tessik", "tessik/bare");
    PrintRow("exec → main window mapped (ms)", bareSamples, realSamples, &Sample::mapped, 0);
    PrintRow("exec → home page loaded (ms)", bareSamples, realSamples, &Sample::loaded, 0);
    PrintRow("Pss of the process tree (MB)", bareSamples, realSamples, &Sample::pssMb, 1);
    return 0;
}
