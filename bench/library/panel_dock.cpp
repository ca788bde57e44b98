// What keeping both side panels docked costs: CPU of one core over a stretch of idle time, with
// both panels open, against an idle main window and bare 1-ms timers in the same run.
// Usage: bench_panel_dock [seconds per phase, default 10] [stretches per phase, default 5]
#include "bench_support.h"
#include "library/library_controls.h"
#include "ui/form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage); // every thread of the process
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for seconds; gives the CPU used as a percentage of one core.
double CpuPercentOver(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    const double cpuBefore = CpuSeconds();
    wall.start();
    loop.exec();
    return 100.0 * (CpuSeconds() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9);
}

QList<QTimer*> PanelTimers()
{
    QList<QTimer*> timers;
    for (const QString& name : { u"history panel"_s, u"favourites panel"_s }) {
        if (Form* panel = FindWindow(name))
            timers << panel->findChild<QTimer*>(u"时钟1"_s);
    }
    return timers;
}

bool PanelsDocked(const Form* main)
{
    const QPoint at(main->x() + main->width(), main->y());
    for (const QString& name : { u"history panel"_s, u"favourites panel"_s }) {
        const Form* panel = FindWindow(name);
        if (!panel || panel->pos() != at)
            return false;
    }
    return true;
}

// One way of ticking that a phase measures.
struct Phase {
    const char* name;
    std::function<void()> begin;
    std::function<void()> end;
    std::vector<double> percents;
};

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessToldOtherwise();
    QApplication app(argc, argv);
    QuietUnboundHandlers();
    // Phases take turns in short stretches, so that a machine busy with other work slows them
    // all alike; each figure is the median of its stretches.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int stretch = std::max(1, seconds / rounds);
    BenchProgramDirectory directory;
    if (!directory.IsValid())
        return 1;
    RegisterLibraryControlKinds();
    Form* main = LoadBenchMainWindow();
    if (!main)
        return 1;
    main->move(40, 30);
    ShowHistoryPanel();
    ShowFavouritesPanel();
    QCoreApplication::processEvents();
    main->move(140, 60);
    QCoreApplication::processEvents();
    const bool follows = PanelsDocked(main);
    const QList<QTimer*> panelTimers = PanelTimers();
    if (panelTimers.size() != 2 || panelTimers.contains(nullptr))
        return 1;

    const auto setPanelTimers = [&](bool running, Qt::TimerType type) {
        for (QTimer* timer : panelTimers) {
            timer->stop();
            timer->setTimerType(type);
            if (running)
                timer->start();
        }
    };
    std::vector<std::unique_ptr<QTimer>> bare;
    const auto startBare = [&](Qt::TimerType type) {
        for (int i = 0; i < 2; ++i) {
            bare.push_back(std::make_unique<QTimer>());
            bare.back()->setInterval(1);
            bare.back()->setTimerType(type);
            QObject::connect(bare.back().get(), &QTimer::timeout, [] {});
            bare.back()->start();
        }
    };
    // Timers of their own: the panels' timers would rest, as they do with nothing moved.
    const auto startNaive = [&] {
        for (QTimer* timer : panelTimers) {
            auto* panel = static_cast<Form*>(timer->parent());
            bare.push_back(std::make_unique<QTimer>());
            bare.back()->setInterval(1);
            QObject::connect(bare.back().get(), &QTimer::timeout, panel,
                [panel, main] { panel->move(main->x() + main->width(), main->y()); });
            bare.back()->start();
        }
    };
    const auto stopAll = [&] {
        setPanelTimers(false, Qt::CoarseTimer);
        bare.clear();
    };

    std::vector<Phase> phases {
        { "both panels open, their timers stopped", [] {}, stopAll, {} },
        { "two bare 1-ms timers, empty slots (coarse)", [&] { startBare(Qt::CoarseTimer); },
            stopAll, {} },
        { "two bare 1-ms timers, empty slots (precise)", [&] { startBare(Qt::PreciseTimer); },
            stopAll, {} },
        { "both panels docked, ticks comparing only (coarse, as loaded)",
            [&] { setPanelTimers(true, Qt::CoarseTimer); }, stopAll, {} },
        { "both panels docked, ticks comparing only (precise)",
            [&] { setPanelTimers(true, Qt::PreciseTimer); }, stopAll, {} },
        { "two 1-ms timers moving the panels anyway (no compare)", startNaive, stopAll, {} },
    };
    stopAll();
    CpuPercentOver(1); // settle
    for (int round = 0; round < rounds; ++round) {
        for (Phase& phase : phases) {
            phase.begin();
            phase.percents.push_back(CpuPercentOver(stretch));
            phase.end();
        }
    }

    // The tick's own work, apart from the timer's wake-ups: the bound handlers in a tight loop,
    // with nothing moved, and the rate at which a panel's timer really fires.
    const std::function<void()> historyTick = HistoryPanelHandlers().actions.value(u"DockPanel"_s);
    const std::function<void()> favouritesTick
        = FavouritesPanelHandlers().actions.value(u"DockPanel"_s);
    constexpr int kCalls = 2000000;
    QElapsedTimer loopTimer;
    loopTimer.start();
    for (int i = 0; i < kCalls; ++i) {
        historyTick();
        favouritesTick();
    }
    const double nsPerTick = double(loopTimer.nsecsElapsed()) / (2.0 * kCalls);
    int ticks = 0;
    setPanelTimers(true, Qt::CoarseTimer);
    // A move of the main window wakes the ticks, which then rest again: the rate counts both.
    main->move(main->pos() + QPoint(1, 0));
    const QMetaObject::Connection counter
        = QObject::connect(panelTimers.first(), &QTimer::timeout, [&ticks] { ++ticks; });
    QElapsedTimer rateTimer;
    rateTimer.start();
    CpuPercentOver(stretch);
    const double ticksPerSecond = ticks / (double(rateTimer.nsecsElapsed()) / 1e9);
    QObject::disconnect(counter);
    stopAll();
    // With the ticks stopped, only the main window's move events can take the panels along.
    main->move(300, 80);
    QCoreApplication::processEvents();
    const bool followsWithoutTicks = PanelsDocked(main);
    // A panel moved by something else, the main window holding still, with the ticks resting.
    Form* history = FindWindow(u"history panel"_s);
    history->move(history->pos() + QPoint(200, 100));
    CpuPercentOver(1);
    const bool comesBack = PanelsDocked(main);

    std::printf("CPU of one core (whole process), platform %s, median of %d stretches of %d s\n",
        qPrintable(QGuiApplication::platformName()), rounds, stretch);
    std::printf("  panels follow a moved main window: %s; with their timers stopped: %s; a panel "
                "moved away alone comes back: %s\n",
        follows ? "yes" : "NO", followsWithoutTicks ? "yes" : "NO", comesBack ? "yes" : "NO");
    std::printf("  a panel tick with nothing moved: %.1f ns; %.0f ticks/s per panel after one move "
                "(resting included); both panels' tick work: %.4f %%\n",
        nsPerTick, ticksPerSecond, 100.0 * 2 * ticksPerSecond * nsPerTick / 1e9);
    for (const Phase& phase : phases) {
        const auto [low, high] = std::minmax_element(phase.percents.begin(), phase.percents.end());
        std::printf(
            "  %-62s %5.2f %%  (%.2f to %.2f)\n", phase.name, Median(phase.percents), *low, *high);
    }
    return 0;
}
