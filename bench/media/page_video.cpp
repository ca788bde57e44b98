// What the video script costs where nothing plays: a page without video loaded again and again
// in a pane that carries the script and its channel, against the same pane without them, and
// the CPU of a quiet stretch after it. Each side runs in a child process of its own (a web
// engine starts once per process), interleaved A B A B ..., against one demo server. The CPU is
// that of the child's whole process tree (browser, zygote, renderers). Prints figures; never
// fails on a timing.
//
// Usage: bench_page_video [--rounds N] [--loads N] [--idle-seconds N]
#include "media/page_video.h"

#include "demo_server.h"
#include "ui/browser_pane.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Clock ticks of CPU used by this process and all its descendants still alive.
double TreeCpuSeconds()
{
    std::map<int, int> parents;
    std::map<int, long long> ticks;
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok)
            continue;
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The name may hold spaces: the fields start after its closing parenthesis.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 15)
            continue;
        parents[pid] = fields.at(1).toInt();
        ticks[pid] = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    }
    const int self = int(getpid());
    long long total = 0;
    for (const auto& [pid, used] : ticks) {
        for (int p = pid; p > 1; p = parents.count(p) ? parents[p] : 0)
            if (p == self) {
                total += used;
                break;
            }
    }
    return double(total) / double(sysconf(_SC_CLK_TCK));
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One side: loads address `loads` times, then idles. Prints "result <median load ms> <CPU ms
// per load> <idle CPU %>".
int RunChild(bool withScript, const QString& address, int loads, int idleSeconds)
{
    QWidget window;
    window.resize(1000, 585);
    auto* pane = new BrowserPane(&window);
    pane->setGeometry(0, 0, 1000, 585);
    if (withScript)
        new PageVideo(pane);
    window.show();

    QEventLoop loop;
    QElapsedTimer clock;
    std::vector<double> times;
    QObject::connect(pane, &QWebEngineView::loadFinished, &loop, [&] {
        times.push_back(clock.nsecsElapsed() / 1e6);
        loop.quit();
    });
    // A first load that is not counted: the engine's own start.
    clock.start();
    pane->SetAddress(address);
    loop.exec();
    times.clear();
    const double cpuBefore = TreeCpuSeconds();
    for (int i = 0; i < loads; ++i) {
        clock.start();
        pane->SetAddress(i % 2 ? address : address + u"?again"_s);
        loop.exec();
    }
    const double loadCpu = TreeCpuSeconds() - cpuBefore;

    // Settle, then the quiet stretch.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    const double idleBefore = TreeCpuSeconds();
    QElapsedTimer idle;
    idle.start();
    QTimer::singleShot(idleSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double idlePercent
        = 100.0 * (TreeCpuSeconds() - idleBefore) / (idle.nsecsElapsed() / 1e9);
    std::printf("result %.3f %.3f %.3f\n", Median(times), 1000.0 * loadCpu / loads, idlePercent);
    std::fflush(stdout);
    return 0;
}

struct Figures {
    std::vector<double> loadMs, cpuMsPerLoad, idlePercent;
};

bool RunSide(const QString& self, bool withScript, const QString& address, int loads,
    int idleSeconds, Figures& figures)
{
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Fresh profile and cache for each run.
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    child.setProcessEnvironment(environment);
    child.start(self,
        { u"--child"_s, withScript ? u"script"_s : u"bare"_s, address, QString::number(loads),
            QString::number(idleSeconds) });
    if (!child.waitForFinished(300000))
        return false;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() == 4 && fields.at(0) == "result") {
            figures.loadMs.push_back(fields.at(1).toDouble());
            figures.cpuMsPerLoad.push_back(fields.at(2).toDouble());
            figures.idlePercent.push_back(fields.at(3).toDouble());
            return true;
        }
    }
    return false;
}

void Summary(const char* what, double baseline, double tessik, const char* goal, bool met)
{
    std::printf("@summary\t%s\tpane without the script: %.2f\t%.2f\t%.2f\t%s\t%s\n", what, baseline,
        tessik, baseline > 0 ? tessik / baseline : 0.0, goal, met ? "yes" : "no");
}

} // namespace

int main(int argc, char** argv)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 6 && arguments.at(1) == u"--child"_s)
        return RunChild(arguments.at(2) == u"script"_s, arguments.at(3), arguments.at(4).toInt(),
            arguments.at(5).toInt());

    int rounds = 3, loads = 20, idleSeconds = 10;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == u"--rounds"_s)
            rounds = std::max(1, arguments.at(i + 1).toInt());
        else if (arguments.at(i) == u"--loads"_s)
            loads = std::max(1, arguments.at(i + 1).toInt());
        else if (arguments.at(i) == u"--idle-seconds"_s)
            idleSeconds = std::max(1, arguments.at(i + 1).toInt());
    }
    DemoServer server;
    if (!server.Start(0)) {
        std::fprintf(stderr, "bench_page_video: no demo server\n");
        return 1;
    }
    // The site's home page: cards, pictures, links, and no video.
    const QString address = server.SiteAddress();
    Figures bare, script;
    for (int round = 0; round < rounds; ++round) {
        if (!RunSide(arguments.at(0), false, address, loads, idleSeconds, bare)
            || !RunSide(arguments.at(0), true, address, loads, idleSeconds, script)) {
            std::fprintf(stderr, "bench_page_video: a child run failed\n");
            return 1;
        }
        std::printf(
            "round %d: load %.1f / %.1f ms, CPU per load %.1f / %.1f ms, idle %.2f / %.2f %%"
            " (without / with the script)\n",
            round + 1, bare.loadMs.back(), script.loadMs.back(), bare.cpuMsPerLoad.back(),
            script.cpuMsPerLoad.back(), bare.idlePercent.back(), script.idlePercent.back());
        std::fflush(stdout);
    }
    const double loadRatio = Median(script.loadMs) / std::max(1e-9, Median(bare.loadMs));
    const double cpuRatio = Median(script.cpuMsPerLoad) / std::max(1e-9, Median(bare.cpuMsPerLoad));
    Summary("page without video: load time (ms)", Median(bare.loadMs), Median(script.loadMs),
        "ratio <= 1.10", loadRatio <= 1.10);
    Summary("page without video: CPU per load (ms)", Median(bare.cpuMsPerLoad),
        Median(script.cpuMsPerLoad), "ratio <= 1.10", cpuRatio <= 1.10);
    Summary("idle CPU after those pages, video script on (%)", Median(bare.idlePercent),
        Median(script.idlePercent), "<= 0.5 %", Median(script.idlePercent) <= 0.5);
    return 0;
}
