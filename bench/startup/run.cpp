/*
 * Starts one program in a fresh temporary home, watches it from outside and fills a Sample. Its
 * times come from three sources brought onto one clock: window events through the watcher's
 * callback, requests noted by the fixture, and step lines the program wrote on standard error,
 * read once it has ended. The order matters: start, wait for window and load, settle, footprint,
 * idle CPU, tour, late footprint, film, end. Whatever a run does not reach keeps the Sample's
 * defaults.
 */
#include "run.h"

#include "film_cpu.h"
#include "footprint.h"
#include "map_watcher.h"
#include "options.h"
#include "process_tree.h"
#include "programs.h"
#include "site_fixture.h"
#include "tab_tour.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace StartupBench {
namespace {
    constexpr const char* kStepLine = "tessik: startup ";

    // Now on the clock the programs write their steps with (steady_clock is CLOCK_MONOTONIC).
    double MonotonicMs()
    {
        return std::chrono::duration<double, std::milli>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // The footprint after the tab tour (or, for a bare view, at the same age).
    void ReadLateFootprint(pid_t root, Sample& sample)
    {
        // The tree is walked again, since processes may have come or gone since the settled
        // reading.
        const QList<pid_t> tree = ProcessTree(root);
        const Memory late = MemoryOf(tree);
        sample.pssLateMb = late.pss;
        sample.privateLateMb = late.privateMb;
        sample.ownPagesLateMb = late.ownPagesMb;
        sample.processesLate = int(tree.size());
    }

    // What the program said about itself: its standard output, and tessik's compositing line.
    void ReadWhatItSaid(
        QProcess& process, const QString& errorFile, double startedAtMs, Sample& sample)
    {
        // simplified() folds line breaks into single spaces, so the report fits at the end of one
        // table row.
        sample.own = QString::fromLocal8Bit(process.readAllStandardOutput()).simplified();
        QFile said(errorFile);
        if (said.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : said.readAll().split('\n')) {
                if (line.startsWith("tessik: compositing "))
                    sample.compositing = QString::fromLocal8Bit(line.mid(20)).trimmed();
                else if (line.startsWith(kStepLine)) {
                    // "<ms> <step>", ms on the system's monotonic clock, as ours.
                    const QByteArray rest = line.mid(qsizetype(std::strlen(kStepLine)));
                    // The number has to come first: a line with no space after it, or with text
                    // that does not parse as a number, is left out.
                    const qsizetype space = rest.indexOf(' ');
                    bool ok = false;
                    const double at = rest.left(space).toDouble(&ok);
                    if (!ok || space <= 0)
                        continue;
                    // A step written again (one per pane) is numbered: "pane made #2".
                    const QString step = QString::fromUtf8(rest.mid(space + 1)).trimmed();
                    // Counts this step plus the earlier ones, numbered or not: with "pane made"
                    // and "pane made #2" in the list, times reaches 3 and the new one becomes
                    // "pane made #3". A step written at 5020.5 in a run started at 5000.0 is kept
                    // as 20.5.
                    int times = 1;
                    for (const auto& [known, when] : sample.steps)
                        times += known == step || known.startsWith(step + u" #"_s);
                    sample.steps.append(
                        { times == 1 ? step : u"%1 #%2"_s.arg(step).arg(times), at - startedAtMs });
                }
            }
        }
    }
}

Sample Run(const Program& program, ContentFixture& fixture, MapWatcher& watcher,
    const Options& options, bool warm, bool tour)
{
    Sample sample;
    // Declared before the process and so destroyed after it: the home folder and the error file in
    // it outlast the QProcess object.
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(RunEnvironment(program, home.path(), options));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Read once the run is over: a full pipe would stall the engines' chatter.
    const QString errorFile = home.filePath(u"stderr.txt"_s);
    process.setStandardErrorFile(errorFile);
    QElapsedTimer clock;
    // The fixture keeps the clock's address, not a copy, so requests and window events are timed
    // on the same clock.
    fixture.Reset(&clock);
    QPoint origin(50, 50);
    watcher.onMapped = [&](quint32 pid, QRect geometry) {
        const pid_t root = pid_t(process.processId());
        // Windows of other programs are ignored; the tree is walked only when the window does not
        // belong to the root process itself.
        if (pid == 0 || (pid_t(pid) != root && !ProcessTree(root).contains(pid_t(pid))))
            return;
        // A side panel, told by its exact size. It returns here and so cannot be taken for the
        // main window.
        if (geometry.size() == QSize(120, 585)) {
            ++sample.panelsMapped;
            return;
        }
        // Chromium draws its own frame around the page: any window of its size class counts.
        const bool main = program.kind == Kind::Chromium
            ? geometry.width() >= 900 && geometry.height() >= 500
            : geometry.size() == QSize(1000, 585);
        // Only the first match counts. The tour and the film are given this origin.
        if (main && std::isnan(sample.mapped)) {
            sample.mapped = double(clock.nsecsElapsed()) / 1e6;
            origin = geometry.topLeft();
        }
    };
    // The watcher is read every 2 ms, so a mapped time can be late by about that much.
    QTimer xcbPoll;
    QObject::connect(&xcbPoll, &QTimer::timeout, &watcher, [&] { watcher.Read(); });
    xcbPoll.start(2);

    clock.start();
    const double startedAtMs = MonotonicMs();
    process.start(program.path, RunArguments(program, home.path()));
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program.path));
        return sample;
    }
    const pid_t root = pid_t(process.processId());
    // The result is not looked at: after a timeout the run goes on, and the time of an event that
    // did not come stays kNone.
    WaitFor(
        [&] { return !std::isnan(sample.mapped) && fixture.Requested(u"/loaded.png"_s); }, 60000);
    sample.loaded = fixture.FirstRequest(u"/loaded.png"_s);
    sample.lastPicture = fixture.FirstRequest(u"/done.png"_s);
    sample.navigation = fixture.FirstRequest(u"/site/"_s);
    sample.siteAsked = fixture.FirstRequest(u"/vistor/wangzhi.txt"_s);
    if (options.startOnly) {
        watcher.onMapped = nullptr;
        EndTree(process);
        ReadWhatItSaid(process, errorFile, startedAtMs, sample);
        return sample;
    }
    Pause(options.settleMs);
    const QList<pid_t> tree = ProcessTree(root);
    const Memory settled = MemoryOf(tree);
    sample.pssMb = settled.pss;
    sample.privateMb = settled.privateMb;
    sample.ownPagesMb = settled.ownPagesMb;
    sample.processes = int(tree.size());
    sample.programResident = ResidentByMapping(root);
    if (options.perProcess)
        PrintPerProcess("settled", root, tree);

    if (!warm) {
        sample.idle = MeasureCpu(root, options.cpuSeconds, options.perProcess);
        if (IsTessik(program.kind) && tour) {
            TourPanelsAndTabs(root, origin, fixture, options, sample);
            ReadLateFootprint(root, sample);
            if (options.perProcess)
                PrintPerProcess("toured", root, ProcessTree(root));
            // Last, after the late footprint, so that playback does not enter that figure.
            PlayFilm(root, origin, fixture, options, sample);
        } else if (IsBare(program.kind) && tour) {
            MatchTourStretches(root, options, sample);
            ReadLateFootprint(root, sample);
        }
    }
    // The callback refers to this function's locals, so it is taken off before they go.
    watcher.onMapped = nullptr;
    EndTree(process);
    ReadWhatItSaid(process, errorFile, startedAtMs, sample);
    return sample;
}
}
