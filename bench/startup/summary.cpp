/*
 * Turns the samples of all runs into the printed report: a row per run while the benchmark goes
 * on, then medians against several baselines, timelines of the start-up steps, and a comparison of
 * variants. Small functions each pick one number out of a Sample; Of applies one to every run and
 * hands the list to SpreadOf, and the result goes to PrintFigure with its baseline, decimals, unit
 * and goals. A value that was not measured travels as kNone, and a difference with it is
 * unmeasured too. Lines that start with "@summary" repeat a result as tab-separated fields.
 */
#include "summary.h"

#include "figures.h"
#include "options.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace StartupBench {
namespace {
    // Takes one value per run, kNone included; what to do with the unmeasured ones is left to
    // SpreadOf.
    Spread Of(const QList<Sample>& samples, const std::function<double(const Sample&)>& field)
    {
        QList<double> values;
        for (const Sample& s : samples)
            values << field(s);
        return SpreadOf(values);
    }

    // Pickers for Of. They share one signature, so the process counts are widened to double and
    // can go through the same median as times and sizes.
    double Navigation(const Sample& s) { return s.navigation; }
    double Mapped(const Sample& s) { return s.mapped; }
    double Loaded(const Sample& s) { return s.loaded; }
    double Pss(const Sample& s) { return s.pssMb; }
    double PssLate(const Sample& s) { return s.pssLateMb; }
    double PrivateMb(const Sample& s) { return s.privateMb; }
    double PrivateLate(const Sample& s) { return s.privateLateMb; }
    double OwnPages(const Sample& s) { return s.ownPagesMb; }
    double OwnPagesLate(const Sample& s) { return s.ownPagesLateMb; }
    double Processes(const Sample& s) { return double(s.processes); }
    double ProcessesLate(const Sample& s) { return double(s.processesLate); }
    // The CPU pickers take the share of the whole process tree, not of the program process alone,
    // so the engine's helper processes are counted.
    double Idle(const Sample& s) { return s.idle.tree; }
    double Panels(const Sample& s) { return s.panels.tree; }
    double Film(const Sample& s) { return s.film.tree; }
    // Taken within one run: loaded at 300 and asked for at 120 gives 180. If either is kNone the
    // result is not a number.
    double NavToLoad(const Sample& s) { return s.loaded - s.navigation; }
    // When the program handed the home page to the engine (its first "… navigates" step).
    double SetUrl(const Sample& s)
    {
        // Matches by ending, so the words before "navigates" may differ between programs. A
        // repeated step ends in "#2" or higher and does not match, which leaves the first.
        for (const auto& [step, at] : s.steps) {
            if (step.endsWith(u"navigates"_s))
                return at;
        }
        return kNone;
    }
    // From handing over the address to the request reaching the site, within one run.
    double SetUrlToRequest(const Sample& s) { return s.navigation - SetUrl(s); }
    // When the program wrote a step of that name (its first), ms from exec.
    std::function<double(const Sample&)> Step(const char* name)
    {
        // The returned function owns a copy of the name, so the caller's pointer need not outlive
        // this call. The comparison is exact: "pane made" does not find "pane made #2", and a run
        // that did not write the step gives kNone.
        return [step = QString::fromLatin1(name)](const Sample& s) {
            for (const auto& [known, at] : s.steps) {
                if (known == step)
                    return at;
            }
            return kNone;
        };
    }
    // Between two steps of one run.
    std::function<double(const Sample&)> Between(const char* from, const char* to)
    {
        // Both lookups are built once and kept in the closure. A run that lacks either step gives
        // no number instead of a misleading one.
        return [from = Step(from), to = Step(to)](const Sample& s) { return to(s) - from(s); };
    }
    // The program's own steps end where the window is begun: tessik's last before its panes.
    constexpr const char* kTessikWindowBegun = "screen reader answer in";

    // The median alone, in whole units; also used for process counts, which may come out rounded
    // when the runs differ.
    QString Ms(const Spread& s) { return QString::number(s.median, 'f', 0); }

    // Where a load's time went: until navigation began, and from there to the load event.
    QString LoadWhy(const QList<Sample>& real, const QList<Sample>& other, const char* name)
    {
        // Works on medians: navigation at 120 and load at 350 are reported as 230 ms more. %2
        // appears twice in the text, so the one name argument fills both places.
        const Spread nav = Of(real, Navigation), otherNav = Of(other, Navigation);
        const Spread load = Of(real, Loaded), otherLoad = Of(other, Loaded);
        return u"navigation began at %1 ms (%2 %3 ms), the page took %4 ms more (%2 %5 ms)"_s.arg(
            Ms(nav), QString::fromUtf8(name), Ms(otherNav),
            QString::number(load.median - nav.median, 'f', 0),
            QString::number(otherLoad.median - otherNav.median, 'f', 0));
    }

    // Against the floor first: the bare view composited as tessik composites here.
    void PrintStartupFigures(const QList<Sample>& floor, const QList<Sample>& real)
    {
        // Both goals are kNone: the figure is shown for comparison and nothing is demanded of it.
        PrintFigure("exec → main window mapped (ms)", "floor", Of(floor, Mapped), Of(real, Mapped),
            0, "ms", kNone, kNone);
        PrintFigure("exec → home page loaded (ms)", "floor", Of(floor, Loaded), Of(real, Loaded), 0,
            "ms", 1.00, kNone, true, LoadWhy(real, floor, "floor"));
        // A goal on the difference: the floor's navigation plus 10 ms.
        const Spread floorNav = Of(floor, Navigation), realNav = Of(real, Navigation);
        // With a floor median of 120.0 the limit is 130.0; without a floor figure there is no
        // limit. The explanation splits the time into stretches that follow each other. The floor
        // does not write tessik's window step, so its stretch up to setUrl starts at "application
        // made", while tessik's is divided in two there. The arguments go in pairs, tessik then
        // floor, except %5 and %6, which are tessik's alone; they must keep the order of the
        // numbered places.
        PrintFigure("exec → navigation start (ms)", "floor", floorNav, realNav, 0, "ms", kNone,
            std::isnan(floorNav.median) ? kNone : floorNav.median + 10.0, true,
            u"main() at %1 ms (floor %2 ms: the libraries loaded before it); the application "
            "made %3 ms later (floor %4 ms); the program's own steps to the window %5 ms; the "
            "window and the engine's start to the home page's setUrl %6 ms (floor: view and "
            "setUrl %7 ms); setUrl at %8 ms (floor %9 ms) to the site's request %10 ms (floor %11 "
            "ms)"_s.arg(Ms(Of(real, Step("main"))), Ms(Of(floor, Step("main"))),
                Ms(Of(real, Between("main", "application made"))),
                Ms(Of(floor, Between("main", "application made"))),
                Ms(Of(real, Between("application made", kTessikWindowBegun))),
                Ms(Of(real,
                    [begun = Step(kTessikWindowBegun)](
                        const Sample& s) { return SetUrl(s) - begun(s); })),
                Ms(Of(floor,
                    [made = Step("application made")](
                        const Sample& s) { return SetUrl(s) - made(s); })),
                Ms(Of(real, SetUrl)), Ms(Of(floor, SetUrl)), Ms(Of(real, SetUrlToRequest)),
                Ms(Of(floor, SetUrlToRequest))));
        // The median of each run's own difference, which need not equal the difference of medians
        // in LoadWhy. Runs that navigate at 100, 120 and 200 and load at 300, 400 and 350 give
        // 200, 280 and 150 here, so a median of 200, where LoadWhy would say 350 − 120 = 230.
        PrintFigure("navigation start → loaded (ms)", "floor", Of(floor, NavToLoad),
            Of(real, NavToLoad), 0, "ms", kNone, kNone);
    }

    // Each step a program wrote before its first page, median over the runs, with the home page's
    // request as the site saw it and the load event beside them: where the time before the first
    // navigation goes, and what runs while the engine starts.
    void PrintTimeline(const char* name, const QList<Sample>& samples)
    {
        // A list rather than a map, so the steps stay in the order they were first seen; a linear
        // search is enough for the few there are.
        QList<std::pair<QString, QList<double>>> steps;
        // Collects the times of one step across runs. A step that only some runs wrote has fewer
        // values, and its median is over those runs alone.
        const auto add = [&](const QString& step, double at) {
            for (auto& [known, values] : steps) {
                if (known == step) {
                    values << at;
                    return;
                }
            }
            steps.append({ step, { at } });
        };
        for (const Sample& s : samples) {
            for (const auto& [step, at] : s.steps)
                add(step, at);
            // The parentheses mark rows that come from the fixture's notes and not from the
            // program's own output.
            add(u"(site) home page asked for"_s, s.navigation);
            add(u"(site) home page loaded"_s, s.loaded);
        }
        QList<std::pair<double, QString>> medians;
        for (const auto& [step, values] : steps)
            medians.append({ SpreadOf(values).median, step });
        std::stable_sort(medians.begin(), medians.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        std::printf("%s, ms from exec (median; + since the step before):\n", name);
        double before = 0;
        for (const auto& [at, step] : medians) {
            // The second column is the gap between two neighbouring medians: 12.0, 15.5 and 40.0
            // print +12.0, +3.5 and +24.5. It is not the median of the gaps within each run, so it
            // can differ from the figures made with Between.
            std::printf("  %7.1f %+7.1f  %s\n", at, at - before, qPrintable(step));
            before = at;
        }
    }

    // Where the program process's resident memory goes beyond the floor's, by kind of mapping:
    // the measured reason when the footprint is over the floor.
    QString ProgramOverFloor(const QList<Sample>& floor, const QList<Sample>& real)
    {
        // The union over all floor runs: a file that just one of them mapped already counts as
        // known to the floor.
        QSet<QString> floorFiles;
        for (const Sample& s : floor) {
            for (auto it = s.programResident.cbegin(); it != s.programResident.cend(); ++it)
                floorFiles.insert(it.key());
        }
        // Parts comes last and so equals the number of real parts; it sizes the array in sums. A
        // new part has to go before it.
        enum Part { OwnLibraries, Fonts, Heap, Rest, Parts };
        // The order of the tests decides. Bracketed names such as "[heap]" and deleted files go
        // first, fonts next, so a font that both programs map still counts as a font. What is left
        // is split by whether the floor mapped it, which puts every other file the floor lacks,
        // library or not, under OwnLibraries.
        const auto partOf = [&](const QString& name) {
            // The engine's shared memory is named by a fresh file each run, then unlinked.
            if (name.startsWith(u'[') || name.endsWith(u"(deleted)"_s))
                return Heap;
            if (name.endsWith(u".ttf"_s) || name.endsWith(u".ttc"_s) || name.endsWith(u".otf"_s))
                return Fonts;
            return floorFiles.contains(name) ? Rest : OwnLibraries;
        };
        // The array starts at zero, so a part with no mapping in this run counts as 0 MB.
        const auto sums = [&](const Sample& s) {
            std::array<double, Parts> mb {};
            for (auto it = s.programResident.cbegin(); it != s.programResident.cend(); ++it)
                mb[partOf(it.key())] += it.value();
            return mb;
        };
        // Runs without a mapping table are passed over; sums would make them 0 MB in every part
        // and pull the median down.
        const auto median = [&](const QList<Sample>& samples, Part part) {
            QList<double> values;
            for (const Sample& s : samples) {
                if (!s.programResident.isEmpty())
                    values << sums(s)[part];
            }
            return SpreadOf(values).median;
        };
        // The largest files the floor does not map, from the first run that has them.
        QList<std::pair<double, QString>> own;
        // The names come from a single run, so that one file is not listed twice with two sizes.
        // Files under 0.3 MB are left out, and a run where nothing reaches that is passed over for
        // the next.
        for (const Sample& s : real) {
            for (auto it = s.programResident.cbegin(); it != s.programResident.cend(); ++it) {
                if (partOf(it.key()) == OwnLibraries && it.value() >= 0.3)
                    own << std::pair { it.value(), it.key() };
            }
            if (!own.isEmpty())
                break;
        }
        // Pairs compare by size first and by name on a tie, here largest first.
        std::sort(own.begin(), own.end(), std::greater<>());
        QStringList largest;
        // Four names at most, fewer when the run has fewer.
        for (qsizetype i = 0; i < std::min<qsizetype>(4, own.size()); ++i)
            largest << u"%1 %2"_s.arg(own[i].second).arg(own[i].first, 0, 'f', 1);
        // The difference of the two medians with its sign: 85.3 against 80.1 gives "+5.2". Only
        // the plus is added by hand, since a negative number brings its own minus.
        const auto over = [&](Part part) {
            const double mb = median(real, part) - median(floor, part);
            return (mb >= 0 ? u"+"_s : QString()) + QString::number(mb, 'f', 1);
        };
        return u"the program process over the floor's: libraries the floor does not load %1 MB "
               "(%2), fonts %3 MB, heap, anonymous and shared memory %4 MB, the libraries both load %5 MB"_s
                   .arg(over(OwnLibraries), largest.join(u", "_s), over(Fonts), over(Heap),
                       over(Rest));
    }

    void PrintFootprintFigures(
        const QList<Sample>& floor, const QList<Sample>& real, bool haveXdotool)
    {
        // The goal is set on the figure that counts each page once; Pss follows without one. Pss
        // divides a shared page among all processes that map it, so it also moves with what else
        // runs on the machine. The reason text names the parts of the program process that differ,
        // worked out from the same settled point.
        PrintFigure("footprint, start-up settled: each page once (MB)", "floor",
            Of(floor, OwnPages), Of(real, OwnPages), 1, "MB", 1.00, kNone, true,
            u"%1 processes (floor %2), private part %3 MB (floor %4 MB); %5"_s.arg(
                Ms(Of(real, Processes)), Ms(Of(floor, Processes)),
                QString::number(Of(real, PrivateMb).median, 'f', 1),
                QString::number(Of(floor, PrivateMb).median, 'f', 1),
                ProgramOverFloor(floor, real)));
        PrintFigure("Pss, start-up settled (MB)", "floor", Of(floor, Pss), Of(real, Pss), 1, "MB",
            kNone, kNone);
        PrintFigure("  its private part (MB)", "floor", Of(floor, PrivateMb), Of(real, PrivateMb),
            1, "MB", kNone, kNone, false);
        // Without xdotool there is no tour and so no late reading: one line says so, and the
        // remaining figures, all of which need that reading, are left out.
        if (!haveXdotool) {
            PrintSkipped("footprint after the tab tour (MB)", "xdotool not installed");
            return;
        }
        // The floor has no tabs to visit; its reading is taken after matching stretches, so both
        // programs are compared at a similar age.
        PrintFigure("footprint after the tab tour (MB)", "floor at that age",
            Of(floor, OwnPagesLate), Of(real, OwnPagesLate), 1, "MB", 1.00, kNone, true,
            u"%1 processes after the tour (floor %2)"_s.arg(
                Ms(Of(real, ProcessesLate)), Ms(Of(floor, ProcessesLate))));
        // Here tessik is its own baseline, which shows growth during the tour and not size: 300 MB
        // at start and 312 MB afterwards is a ratio of 1.04, within 1.05.
        PrintFigure("footprint after the tab tour, vs its own start (MB)", "tessik at start",
            Of(real, OwnPages), Of(real, OwnPagesLate), 1, "MB", 1.05, kNone, true,
            u"%1 processes after the tour, %2 at start"_s.arg(
                Ms(Of(real, ProcessesLate)), Ms(Of(real, Processes))));
        PrintFigure("Pss, every tab visited, movies again (MB)", "floor", Of(floor, PssLate),
            Of(real, PssLate), 1, "MB", kNone, kNone);
        PrintFigure("  its private part (MB)", "floor", Of(floor, PrivateLate),
            Of(real, PrivateLate), 1, "MB", kNone, kNone, false);
    }

    // The bare view with the engine's default (OpenGL) compositing, the older, easier baseline; and
    // Chromium's own app window.
    void PrintOtherBaselines(const QList<Sample>& bare, const QList<Sample>& chrome,
        const QList<Sample>& real, const Options& options, bool haveXdotool)
    {
        // All figures in this function go without goals; those are set against the floor.
        PrintFigure("exec → home page loaded, vs OpenGL bare (ms)", "bare view, OpenGL",
            Of(bare, Loaded), Of(real, Loaded), 0, "ms", kNone, kNone);
        PrintFigure("exec → navigation start, vs OpenGL bare (ms)", "bare view, OpenGL",
            Of(bare, Navigation), Of(real, Navigation), 0, "ms", kNone, kNone);
        PrintFigure("footprint at start, vs OpenGL bare (MB)", "bare view, OpenGL",
            Of(bare, OwnPages), Of(real, OwnPages), 1, "MB", kNone, kNone);
        // The bare view's late reading is also taken only in runs with a tour, so it depends on
        // xdotool as well.
        if (haveXdotool)
            PrintFigure("footprint after the tour, vs OpenGL bare (MB)", "bare view, OpenGL",
                Of(bare, OwnPagesLate), Of(real, OwnPagesLate), 1, "MB", kNone, kNone);
        // No samples means that Chromium did not run. One line stands for all its figures, and
        // chromiumRefused tells a choice on the command line from a missing program.
        if (chrome.isEmpty()) {
            PrintSkipped("exec → home page loaded, vs Chromium (ms)",
                options.chromiumRefused ? "not asked for" : "chromium not installed");
            return;
        }
        PrintFigure("exec → home page loaded, vs Chromium (ms)", "chromium --app",
            Of(chrome, Loaded), Of(real, Loaded), 0, "ms", kNone, kNone, true,
            LoadWhy(real, chrome, "chromium"));
        PrintFigure("exec → navigation start, vs Chromium (ms)", "chromium --app",
            Of(chrome, Navigation), Of(real, Navigation), 0, "ms", kNone, kNone);
        // Chromium is compared at start only: Run takes a late footprint for tessik and the bare
        // views alone.
        PrintFigure("footprint at start, vs Chromium (MB)", "chromium --app", Of(chrome, OwnPages),
            Of(real, OwnPages), 1, "MB", kNone, kNone);
        PrintFigure("Pss, start-up settled, vs Chromium (MB)", "chromium --app", Of(chrome, Pss),
            Of(real, Pss), 1, "MB", kNone, kNone, false);
    }

    void PrintCpuFigures(const QList<Sample>& floor, const QList<Sample>& gl,
        const QList<Sample>& real, bool haveXdotool)
    {
        // The engine's own work after a load shows in the bare view at the same age.
        const auto idleWhy = [](const Spread& bareShare) {
            return u"the floor itself takes %1 % at that age"_s.arg(bareShare.median, 0, 'f', 2);
        };
        // The limit of 0.2 is in percent of a core, whatever the floor takes. The floor's own
        // share is printed as the reason, because at this age part of the load may be the
        // engine's.
        PrintFigure("idle CPU, no panel open (% of a core)", "floor", Of(floor, Idle),
            Of(real, Idle), 2, "%", kNone, 0.2, true, idleWhy(Of(floor, Idle)));
        // Opening the panels and starting the film both take clicks, so both figures are reported
        // as skipped.
        if (!haveXdotool) {
            PrintSkipped("idle CPU, both panels open (% of a core)", "xdotool not installed");
            PrintSkipped("CPU, the film playing (% of a core)", "xdotool not installed");
            return;
        }
        PrintFigure("idle CPU, both panels open (% of a core)", "floor", Of(floor, Panels),
            Of(real, Panels), 2, "%", kNone, 0.2, true, idleWhy(Of(floor, Panels)));
        // The baseline is tessik with OpenGL compositing, since Run plays the film only in tessik
        // and a bare view has no figure to set beside it.
        PrintFigure("CPU, the film playing (% of a core)", "tessik, OpenGL", Of(gl, Film),
            Of(real, Film), 1, "%", 1.00, kNone);
    }

    void PrintCompositing(const QList<Sample>& real)
    {
        QStringList chosen;
        // Distinct answers in the order of the runs. Usually one is expected; if runs chose
        // differently, they are shown side by side, as in "A / B".
        for (const Sample& sample : real) {
            if (!chosen.contains(sample.compositing))
                chosen << sample.compositing;
        }
        // Runs that said nothing add one empty entry, which joins to an empty text just as no runs
        // at all would, so both cases print "(not said)".
        const QString said = chosen.join(u" / "_s);
        std::printf("%-44s %s\n", "compositing chosen",
            qPrintable(said.isEmpty() ? u"(not said)"_s : said));
        // Seven fields separated by tabs, with a dash where this result has nothing to show. The
        // timer reference below keeps the same count, so the columns of both lines agree.
        std::printf("@summary\tcompositing chosen\t—\t%s\t—\t—\t—\n",
            qPrintable(said.isEmpty() ? u"(not said)"_s : said));
    }

    // What a short timer of the program's own costs when idle.
    void PrintTimerReference(const QList<Sample>& bare, const QList<Sample>& tick)
    {
        // The cost of the timer is the second figure less the first: 0.10 % for the bare view and
        // 0.85 % with the timer make 0.75 % of a core. Both are idle shares of whole process
        // trees.
        const Spread bareIdle = Of(bare, Idle), tickIdle = Of(tick, Idle);
        std::printf("%-44s %-26s %-26s %s\n", "reference: bare view + empty 1-ms QTimer (%)",
            qPrintable(Cell(bareIdle, 2)), qPrintable(Cell(tickIdle, 2)),
            qPrintable(Ratio(bareIdle, tickIdle)));
        std::printf("@summary\treference: an empty 1-ms QTimer, idle CPU\tbare view: %.2f %%\t"
                    "(bare view + timer: %.2f %%)\t—\t—\t—\n",
            bareIdle.median, tickIdle.median);
    }
}

void PrintRunHeader()
{
    // The column widths here are those of the format in PrintRunRow, and the order of names is the
    // order of its values; a column added to one has to be added to the other.
    std::printf("%-4s %-9s %6s %7s %8s %7s %7s %7s %7s %5s %6s %6s %7s %7s %7s %5s %7s %6s  %s\n",
        "run", "program", "nav", "mapped", "last pic", "loaded", "Pss MB", "private", "alone",
        "procs", "idle%", "(prog)", "Pss2 MB", "private", "alone", "procs", "panels%", "film%",
        "own report (ms from its main())");
}

void PrintRunRow(int round, const Program& program, const Sample& s, bool checked)
{
    // Rounds count from 0 and are printed from 1; a negative round marks the warm run.
    const bool warm = round < 0;
    // The remarks about clicks make sense only where a tour was due: in tessik, outside the warm
    // run, and when the caller asks for the check.
    const bool tessikChecked = IsTessik(program.kind) && !warm && checked;
    // One remark hides the next, because each step builds on the one before. If the tab clicks did
    // not land, neither the panels nor the film are mentioned; if they did, anything but exactly
    // two mapped panels is reported, and the film's remark is added separately. Values not
    // measured in this run are printed as they are, not as zero.
    std::printf("%-4s %-9s %6.1f %7.1f %8.1f %7.1f %7.1f %7.1f %7.1f %5d %6.2f %6.2f "
                "%7.1f %7.1f %7.1f %5d %7.2f %6.2f  %s%s%s\n",
        warm ? "warm" : qPrintable(QString::number(round + 1)), qPrintable(program.label),
        s.navigation, s.mapped, s.lastPicture, s.loaded, s.pssMb, s.privateMb, s.ownPagesMb,
        s.processes, s.idle.tree, s.idle.program, s.pssLateMb, s.privateLateMb, s.ownPagesLateMb,
        s.processesLate, s.panels.tree, s.film.tree, qPrintable(s.own),
        tessikChecked ? (s.toured ? (s.panelsMapped == 2 ? "" : " [panels did not open]")
                                  : " [tab clicks did not land]")
                      : "",
        tessikChecked && s.toured && !s.filmPlaying ? " [the film did not start]" : "");
    // Output to a pipe or file is held in a buffer, and a run takes about a minute; flushing shows
    // each row as soon as its run is over.
    std::fflush(stdout);
}

void PrintSummary(const SamplesByKind& samples, const Options& options, bool haveXdotool)
{
    // Only the plain tessik runs count here; the OpenGL runs serve as the film's baseline and
    // variants have a report of their own. A kind that was not run gives an empty list.
    const QList<Sample> real = samples.value(Kind::Tessik);
    const QList<Sample> floor = samples.value(Kind::Floor);
    std::printf("\nmedian [min–max] over %d runs each             %-26s %-26s %s\n", options.rounds,
        "baseline", "tessik", "ratio");
    PrintStartupFigures(floor, real);
    PrintTimeline("floor", floor);
    PrintTimeline("tessik", real);
    // Run returns before settling in this mode, so memory and CPU have no values to print.
    if (options.startOnly)
        return;
    PrintFootprintFigures(floor, real, haveXdotool);
    // The bare view with default compositing serves twice: here as the older baseline, and below
    // as the reference for the timer.
    PrintOtherBaselines(
        samples.value(Kind::Bare), samples.value(Kind::Chromium), real, options, haveXdotool);
    PrintCpuFigures(floor, samples.value(Kind::TessikGl), real, haveXdotool);
    PrintCompositing(real);
    PrintTimerReference(samples.value(Kind::Bare), samples.value(Kind::BareTick));
}
}

namespace StartupBench {
void PrintVariants(const QList<Sample>& tessik, const QMap<QString, QList<Sample>>& variants,
    const Options& options)
{
    // Without variants nothing is printed, not even a heading.
    if (variants.isEmpty())
        return;
    if (options.startOnly) {
        // Start-up alone: each variant's first page and where its time went, beside tessik's.
        std::printf("\nvariants: start-up, median [min–max] of %d runs\n", options.rounds);
        // Follows the order of the command line instead of the map's sorted keys. A variant is
        // written as a label, a colon and its environment: "plain:A=1:B=2" has the label "plain"
        // and the rest "A=1:B=2", since only the first colon divides. The label must match the key
        // the runs were stored under, otherwise the list is empty.
        for (const QString& variant : options.variants) {
            const QString label = variant.section(u':', 0, 0);
            const QList<Sample> runs = variants.value(label);
            // Kept in a variable because PrintTimeline takes a plain pointer, which must stay
            // valid during the call.
            const QByteArray name = u"%1 (%2)"_s.arg(label, variant.section(u':', 1)).toUtf8();
            PrintFigure("exec → navigation start (ms)", "tessik", Of(tessik, Navigation),
                Of(runs, Navigation), 0, "ms", kNone, kNone, false);
            PrintFigure("exec → home page loaded (ms)", "tessik", Of(tessik, Loaded),
                Of(runs, Loaded), 0, "ms", kNone, kNone, false);
            PrintTimeline(name.constData(), runs);
        }
        return;
    }
    std::printf("\nvariants: footprint (MB, resident pages counted once), median [min–max] of "
                "%d runs; difference = tessik − variant, what the part left out costs\n",
        options.rounds);
    std::printf("%-12s %-22s %-22s %8s %8s  %s\n", "program", "at start", "after the tour",
        "Δ start", "Δ tour", "environment");
    // Tessik's medians are taken once and used for its own row and for the differences in every
    // row after it.
    const Spread start = Of(tessik, OwnPages), late = Of(tessik, OwnPagesLate);
    std::printf("%-12s %-22s %-22s %8s %8s\n", "tessik", qPrintable(Cell(start, 1)),
        qPrintable(Cell(late, 1)), "", "");
    for (const QString& variant : options.variants) {
        const QString label = variant.section(u':', 0, 0);
        const QList<Sample> runs = variants.value(label);
        const Spread vStart = Of(runs, OwnPages), vLate = Of(runs, OwnPagesLate);
        // Positive means that the variant is smaller: 210.0 MB for tessik and 195.5 MB for the
        // variant print 14.5. The differences are between medians, so a small one should be read
        // beside the ranges in the cells to its left.
        std::printf("%-12s %-22s %-22s %8.1f %8.1f  %s\n", qPrintable(label),
            qPrintable(Cell(vStart, 1)), qPrintable(Cell(vLate, 1)), start.median - vStart.median,
            late.median - vLate.median, qPrintable(variant.section(u':', 1)));
    }
}
}
