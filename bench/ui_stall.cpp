// How long the UI thread is kept from its events: a 10-ms heartbeat timer on the UI thread and
// the largest gap between two of its ticks, in three stretches of a run:
//   - start-up: from the main window's creation handler having returned (the window's loading,
//     with the handler's wait for the site address, is printed apart: in-process the download
//     starts there, where the program's main() has begun it at process start) until the home
//     page has loaded and 2 s more;
//   - tab switching: four rounds of clicks on the tab buttons (play, movies, TV, news,
//     movies), 300 ms apart, and 1 s more;
//   - film pages: with the history panel open, the main pane is sent to fifty film detail pages
//     of the demo site one after another, each as soon as the one before has loaded, so that a
//     title fetch and a recorder run for each and ask the UI thread to refresh the panel; and
//     3 s more for the last recorders.
// The real main window runs in-process against a demo server of its own, as the end-to-end tests
// start it. The baseline is a bare window of four stacked web views doing the same browsing:
// the same home page and play pane's idle page, the same views shown and hidden with the same
// pages loaded, the same fifty pages. Each runs in a child process of its own (a web engine starts
// once per process), the two interleaved A B A B ..., with fresh XDG directories each. Prints
// figures; never fails on a timing.
#include "program_fixture.h"
#include "tests/support/change_runtime_settings.h"
#include "ui/browser_pane.h"
#include "ui/image_button.h"
#include "ui/ui_thread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr int kFilmPages = 50;
constexpr int kTabRounds = 4;
constexpr int kPageTimeoutMs = 20000;
const char* const kPhases[] = { "startup", "tabs", "films" };

// The largest gap between two ticks of a 10-ms timer on the UI thread since the last Reset().
class Heartbeat : public QObject {
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (now - m_lastNs > m_largestNs) {
                m_largestNs = now - m_lastNs;
                m_largestStep = m_step;
            }
            m_lastNs = now;
        });
        m_clock.start();
    }
    void Reset()
    {
        m_lastNs = m_clock.nsecsElapsed();
        m_largestNs = 0;
        m_largestStep.clear();
        if (!m_timer.isActive())
            m_timer.start();
    }
    double LargestGapMs() const { return double(m_largestNs) / 1e6; }
    // What was being done when the largest gap ended: named by the driver as it goes.
    void SetStep(const QString& step) { m_step = step; }
    QString LargestGapStep() const { return m_largestStep; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_largestNs = 0;
    QString m_step, m_largestStep;
};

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

void Report(const char* phase, const Heartbeat& heartbeat)
{
    std::printf("@stall %s %.2f\n", phase, heartbeat.LargestGapMs());
    std::printf("@where %s %s\n", phase, qPrintable(heartbeat.LargestGapStep()));
    std::fflush(stdout);
}

// Loads address in view and waits until it has finished loading.
bool LoadAndWait(QWebEngineView* view, const std::function<void()>& load)
{
    bool finished = false;
    const QMetaObject::Connection connection
        = QObject::connect(view, &QWebEngineView::loadFinished, view, [&] { finished = true; });
    load();
    const bool ok = WaitFor([&] { return finished; }, kPageTimeoutMs);
    QObject::disconnect(connection);
    return ok;
}

QString FilmPage(const QString& site, int i) { return site + u"detail1/%1.html"_s.arg(1 + i % 8); }

int RunTessik()
{
    Heartbeat heartbeat;
    ProgramFixture program;
    QElapsedTimer creation;
    creation.start();
    Form* window = program.Start(std::chrono::milliseconds(10000));
    const double creationMs = double(creation.nsecsElapsed()) / 1e6;
    if (!window)
        return 1;
    // The program's own waits, not a test's.
    ChangeRuntimeSettings([](RuntimeSettings& s) { s.hintWaits = {}; });
    heartbeat.SetStep(u"home page loading"_s);
    heartbeat.Reset();
    auto* main = window->Get<BrowserPane>(u"主WEB窗口"_s);
    const QString site = program.server.SiteAddress();
    if (!main
        || !WaitFor([&] { return main->url().toString() == site && !main->page()->isLoading(); },
            kPageTimeoutMs))
        return 1;
    heartbeat.SetStep(u"home page loaded"_s);
    Pause(2000);
    std::printf("@info creation %.2f\n", creationMs);
    Report("startup", heartbeat);

    heartbeat.Reset();
    for (int round = 0; round < kTabRounds; ++round) {
        for (const char16_t* tab : { u"播放", u"电影", u"电视", u"资讯", u"电影" }) {
            heartbeat.SetStep(u"round %1, after %2"_s.arg(round + 1).arg(QString::fromUtf16(tab)));
            if (auto* button = window->Get<ImageButton>(QString::fromUtf16(tab)))
                QTest::mouseClick(button, Qt::LeftButton);
            Pause(300);
        }
    }
    Pause(1000);
    Report("tabs", heartbeat);

    if (auto* history = window->Get<ImageButton>(u"图形按钮1"_s))
        QTest::mouseClick(history, Qt::LeftButton);
    Pause(500);
    heartbeat.Reset();
    for (int i = 0; i < kFilmPages; ++i) {
        heartbeat.SetStep(u"page %1"_s.arg(i + 1));
        if (!LoadAndWait(main, [&] { main->SetAddress(FilmPage(site, i)); }))
            return 1;
    }
    heartbeat.SetStep(u"after the last page"_s);
    Pause(3000);
    Report("films", heartbeat);
    return 0;
}

// Four stacked views in a 1000 × 585 window, browsed as the program's panes are.
int RunBare()
{
    Heartbeat heartbeat;
    DemoServer server;
    if (!server.Start(0))
        return 1;
    const QString site = server.SiteAddress();
    QWebEngineProfile profile(u"bench"_s); // persistent, as the program's
    QWidget window;
    window.setGeometry(50, 50, 1000, 585);
    QList<QWebEngineView*> views; // main, play, TV, news
    for (int i = 0; i < 4; ++i) {
        auto* view = new QWebEngineView(&window);
        view->setPage(new QWebEnginePage(&profile, view));
        view->setGeometry(2, 28, 995, 520);
        view->setVisible(i == 0);
        views << view;
    }
    QWebEngineView* main = views[0];
    main->setUrl(QUrl(site));
    // The play pane holds its local idle page from the start.
    views[1]->setUrl(QUrl::fromLocalFile(QStringLiteral(TESSIK_PROGRAM_DIR "/tv/kongxian.html")));
    window.show();
    heartbeat.SetStep(u"home page loading"_s);
    heartbeat.Reset();
    if (!WaitFor([&] { return main->url().toString() == site && !main->page()->isLoading(); },
            kPageTimeoutMs))
        return 1;
    heartbeat.SetStep(u"home page loaded"_s);
    Pause(2000);
    Report("startup", heartbeat);

    const QString tvPage
        = QUrl::fromLocalFile(QStringLiteral(TESSIK_PROGRAM_DIR "/tv/tv.htm")).toString();
    const auto showOnly = [&](int shown) {
        for (int i = 0; i < views.size(); ++i)
            views[i]->setVisible(i == shown);
    };
    heartbeat.Reset();
    for (int round = 0; round < kTabRounds; ++round) {
        const auto step = [&](const char16_t* tab) {
            heartbeat.SetStep(u"round %1, after %2"_s.arg(round + 1).arg(QString::fromUtf16(tab)));
        };
        step(u"播放");
        showOnly(1);
        Pause(300);
        step(u"电影");
        showOnly(0);
        Pause(300);
        step(u"电视");
        views[2]->setUrl(QUrl(tvPage));
        showOnly(2);
        Pause(300);
        step(u"资讯");
        showOnly(3);
        views[3]->setUrl(QUrl(site + u"html/part/index17.html"_s));
        Pause(300);
        step(u"电影");
        showOnly(0);
        Pause(300);
    }
    Pause(1000);
    Report("tabs", heartbeat);

    Pause(500);
    heartbeat.Reset();
    for (int i = 0; i < kFilmPages; ++i) {
        heartbeat.SetStep(u"page %1"_s.arg(i + 1));
        if (!LoadAndWait(main, [&] { main->setUrl(QUrl(FilmPage(site, i))); }))
            return 1;
    }
    heartbeat.SetStep(u"after the last page"_s);
    Pause(3000);
    Report("films", heartbeat);
    return 0;
}

int RunChild(const QString& which, int argc, char** argv)
{
    // Chromium's sandbox cannot start as root; for every other user it stays on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("TESSIK_TEST_PROGRAM_DIR", TESSIK_PROGRAM_DIR);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    Q_UNUSED(argc);
    const int result = which == u"tessik"_s ? RunTessik() : RunBare();
    // The program's workers are never joined: end as the program does, without static teardown.
    SetUiShuttingDown();
    std::fflush(nullptr);
    _exit(result);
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
    return { n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2, values.first(),
        values.last() };
}

QString Cell(const Spread& s)
{
    return std::isnan(s.median)
        ? u"n/a"_s
        : u"%1 [%2–%3]"_s.arg(s.median, 0, 'f', 1).arg(s.min, 0, 'f', 1).arg(s.max, 0, 'f', 1);
}

// One child run: its figures by phase name.
struct ChildFigures {
    std::map<QString, double> ms;
    std::map<QString, QString> where;
};

ChildFigures RunChildProcess(
    const QString& self, const QString& which, const QStringList& tessikEnvironment)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    // Anything but loopback goes to a dead local port.
    env.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s, u"--proxy-server=127.0.0.1:9"_s);
    if (which == u"tessik"_s) {
        for (const QString& setting : tessikEnvironment)
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(self, { u"--child"_s, which });
    ChildFigures figures;
    if (!child.waitForFinished(180000)) {
        child.kill();
        child.waitForFinished(5000);
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && (words[0] == "@stall" || words[0] == "@info"))
            figures.ms[QString::fromLatin1(words[1])] = words[2].toDouble();
        else if (words.size() >= 2 && words[0] == "@where")
            figures.where[QString::fromLatin1(words[1])]
                = QString::fromUtf8(line.mid(words[0].size() + words[1].size() + 2));
    }
    if (child.exitCode() != 0 || child.exitStatus() != QProcess::NormalExit)
        std::printf("  (%s run ended with code %d)\n", qPrintable(which), child.exitCode());
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return RunChild(QString::fromLatin1(argv[2]), argc, argv);
    int rounds = 5;
    QStringList
        tessikEnvironment; // NAME=VALUE for the real program's runs only, for trying remedies
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (qstrcmp(argv[i], "--tessik-env") == 0)
            tessikEnvironment << QString::fromLocal8Bit(argv[++i]);
    }
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();

    std::map<QString, QList<double>> bare, real;
    QList<double> creation;
    std::printf("UI-thread stalls: largest gap of a 10-ms heartbeat (ms), %d rounds, interleaved\n",
        rounds);
    std::printf("%-4s %-7s %9s %9s %9s %9s  %s\n", "run", "program", "startup", "tabs", "films",
        "creation", "where each largest gap ended (startup | tabs | films)");
    for (int round = 0; round < rounds; ++round) {
        for (const QString& which : { u"bare"_s, u"tessik"_s }) {
            const ChildFigures f = RunChildProcess(self, which, tessikEnvironment);
            const auto get = [&](const char* key) {
                const auto it = f.ms.find(QString::fromLatin1(key));
                return it == f.ms.end() ? kNone : it->second;
            };
            QStringList where;
            for (const char* phase : kPhases) {
                const auto it = f.where.find(QString::fromLatin1(phase));
                where << (it == f.where.end() ? u"?"_s : it->second);
            }
            std::printf("%-4d %-7s %9.1f %9.1f %9.1f %9s  %s\n", round + 1, qPrintable(which),
                get("startup"), get("tabs"), get("films"),
                which == u"tessik"_s ? qPrintable(QString::number(get("creation"), 'f', 1)) : "",
                qPrintable(where.join(u" | "_s)));
            std::fflush(stdout);
            for (const char* phase : kPhases)
                (which == u"bare"_s ? bare : real)[QString::fromLatin1(phase)] << get(phase);
            if (which == u"tessik"_s)
                creation << get("creation");
        }
    }

    std::printf("\nmedian [min–max] of %d runs each         %-22s %-22s %s\n", rounds, "bare views",
        "tessik", "ratio");
    const std::map<QString, const char*> names { { u"startup"_s, "after start-up" },
        { u"tabs"_s, "during tab switching" }, { u"films"_s, "while 50 film pages are recorded" } };
    for (const char* phase : kPhases) {
        const QString key = QString::fromLatin1(phase);
        const Spread a = SpreadOf(bare[key]), b = SpreadOf(real[key]);
        const bool known = !std::isnan(a.median) && !std::isnan(b.median) && a.median > 0;
        const QString ratio = known ? QString::number(b.median / a.median, 'f', 2) : u"n/a"_s;
        const QString what
            = u"longest UI stall, "_s + QString::fromLatin1(names.at(key)) + u" (ms)"_s;
        std::printf("%-40s %-22s %-22s %s\n", qPrintable(what), qPrintable(Cell(a)),
            qPrintable(Cell(b)), qPrintable(ratio));
        // A stall the bare views share is the engine's own: said beside a goal not met.
        QString met = std::isnan(b.median) ? u"—"_s : (b.median <= 50 ? u"yes"_s : u"no"_s);
        if (met == u"no"_s && !std::isnan(a.median))
            met += u": bare views stall %1 ms in the same stretch"_s.arg(a.median, 0, 'f', 0);
        std::printf("@summary\t%s\tbare views: %.1f ms\t%.1f ms\t%s\t≤ 50 ms\t%s\n",
            qPrintable(what), a.median, b.median, qPrintable(ratio), qPrintable(met));
    }
    std::printf("\"creation\": the main window's loading, with a site-address download begun "
                "there (the program begins it at process start): %s ms\n",
        qPrintable(Cell(SpreadOf(creation))));
    return 0;
}
