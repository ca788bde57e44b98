// What each rule for hidden news and TV pages costs: how soon a revisited tab is drawn, and the
// process tree's footprint while the pages are hidden.
//
// The real main window runs in-process against a demo server of its own, as the end-to-end tests
// start it, once per rule in a child process (a web engine starts once per process), the rules
// interleaved round by round with fresh XDG directories each. In a child: the home page loads and
// settles; the TV and news tabs are each visited once and left for the movies tab; then, for each
// hidden time H, each pane is left hidden for H, the tree's footprint is read (its resident pages
// counted once each, as bench_startup counts them), and its tab is clicked again:
//   - "drawn" is the time from the click until the screen shows, where the pane lies, anything
//     but what it showed before the click or one flat colour (its last picture, or the page): read
//     from the X server on a thread of its own, so work the click does on the UI thread after an
//     early paint does not count, and a picture painted but not yet on screen does not either;
//   - "grab" is the same read from the pane's widgets (QWidget::grab()) by the UI thread after
//     the click returns, which is what the widgets would show, not what the screen does;
//   - "page" is the time until the page itself has loaded and drawn, the last picture gone;
//   - "blank" counts revisits during which the screen or the widgets showed a flat pane before
//     the page.
// The baseline is the rule that keeps the pages, measured in the same run; the revisit goal is
// 1.2 times its "drawn" time with no blank pane. The footprint is the tree's against its own once
// the home page has settled, printed and not judged: it is read in-process, beside the bench's own
// heap, and grows under every rule; the footprint goal (1.05 times the program's own start, after
// its tab tour) is bench_startup's, which reads the real program. Prints figures; never fails on
// a timing.
#include "browse/last_frame.h"
#include "flat_picture.h"
#include "program_fixture.h"
#include "screen_watch.h"
#include "startup/figures.h"
#include "startup/footprint.h"
#include "startup/process_tree.h"
#include "tests/support/change_runtime_settings.h"
#include "ui/browser_pane.h"
#include "ui/image_button.h"
#include "ui/ui_thread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
using StartupBench::Cell;
using StartupBench::kNone;
using StartupBench::Spread;
using StartupBench::SpreadOf;

constexpr int kPageTimeoutMs = 20000;

struct NamedRule {
    const char* name;
    const char* what;
    HiddenPageRule rule;
};

using Kind = HiddenPageRule::Kind;
using std::chrono::milliseconds;
// The first is the baseline.
const NamedRule kRules[] = {
    { "keep", "kept", { Kind::Keep, milliseconds(0) } },
    { "freeze", "frozen", { Kind::Freeze, milliseconds(0) } },
    { "discard", "discarded as hidden", { Kind::Discard, milliseconds(0) } },
    { "discard-5s", "discarded after 5 s hidden", { Kind::Discard, milliseconds(5000) } },
    { "discard-30s", "discarded after 30 s hidden", { Kind::Discard, milliseconds(30000) } },
    { "pressure", "discarded under memory pressure (<10 % free), checked every 5 s",
        { Kind::DiscardUnderPressure, milliseconds(5000), 0.10 } },
};
// How long each pane stays hidden before its revisit.
const int kHiddenMs[] = { 1000, 8000 };
const char16_t* const kTabs[] = { u"电视", u"资讯" };
const char16_t* const kPanes[] = { u"网络电视", u"电影资讯" };
const char* const kPaneNames[] = { "tv", "news" };

// Whether the pane shows one flat colour, from three strips across it: each strip is a small
// picture, so polling does not grow the heap the footprint is read from.
bool PaneIsFlat(BrowserPane* pane)
{
    constexpr int kStrip = 24;
    std::optional<QRgb> colour;
    for (int part = 1; part <= 3; ++part) {
        const QRect strip(0, pane->height() * part / 4 - kStrip / 2, pane->width(), kStrip);
        const QImage image = pane->grab(strip).toImage();
        if (!IsFlat(image) || (colour && image.pixel(0, 0) != *colour))
            return false;
        colour = image.pixel(0, 0);
    }
    return true;
}

double FootprintMb()
{
    return StartupBench::MemoryOf(StartupBench::ProcessTree(getpid())).ownPagesMb;
}

void Click(Form* window, const char16_t* tab)
{
    if (auto* button = window->Get<ImageButton>(QString::fromUtf16(tab)))
        QTest::mouseClick(button, Qt::LeftButton);
}

struct Revisit {
    double drawnMs = kNone, grabMs = kNone, pageMs = kNone;
    bool blank = false;
};

// Clicks the tab and times the pane until its page has loaded and drawn.
Revisit TimeVisit(Form* window, const char16_t* tab, BrowserPane* pane)
{
    Revisit visit;
    bool loaded = false;
    const QMetaObject::Connection connection
        = QObject::connect(pane, &QWebEngineView::loadFinished, pane, [&] { loaded = true; });
    TabRevisitBench::ScreenWatch screen;
    const QRect area(pane->mapToGlobal(QPoint(0, 0)), pane->size());
    QElapsedTimer clock;
    clock.start();
    const bool watched = screen.Start(area, std::chrono::steady_clock::now());
    Click(window, tab);
    StartupBench::WaitFor(
        [&] {
            const bool flat = PaneIsFlat(pane);
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (!flat && std::isnan(visit.grabMs))
                visit.grabMs = now;
            if (flat && std::isnan(visit.grabMs))
                visit.blank = true;
            if (loaded && !pane->page()->isLoading() && !IsCoveredByLastFrame(pane) && !flat
                && (!watched || screen.Changed())) {
                visit.pageMs = now;
                return true;
            }
            return false;
        },
        kPageTimeoutMs);
    QObject::disconnect(connection);
    const TabRevisitBench::ScreenReadings seen = screen.Stop();
    visit.drawnMs = watched ? seen.changedMs : kNone;
    visit.blank = visit.blank || seen.blank;
    return visit;
}

int RunChild(const NamedRule& named)
{
    ProgramFixture program;
    Form* window = program.Start(std::chrono::milliseconds(10000));
    if (!window)
        return 1;
    ChangeRuntimeSettings([&](RuntimeSettings& s) {
        s.hintWaits = {};
        s.hiddenPages = named.rule;
    });
    auto* main = window->Get<BrowserPane>(u"主WEB窗口"_s);
    if (!main
        || !StartupBench::WaitFor(
            [&] { return !main->url().isEmpty() && !main->page()->isLoading(); }, kPageTimeoutMs))
        return 1;
    StartupBench::Pause(2000);
    std::printf("@memory start %.1f\n", FootprintMb());
    // Each pane once, as a user comes to it first.
    for (int p = 0; p < 2; ++p) {
        const Revisit first
            = TimeVisit(window, kTabs[p], window->Get<BrowserPane>(QString::fromUtf16(kPanes[p])));
        if (std::isnan(first.pageMs))
            return 1;
        StartupBench::Pause(500);
        Click(window, u"电影");
    }
    for (int hidden : kHiddenMs) {
        for (int p = 0; p < 2; ++p) {
            StartupBench::Pause(hidden);
            std::printf("@memory %s-%d %.1f\n", kPaneNames[p], hidden, FootprintMb());
            const Revisit again = TimeVisit(
                window, kTabs[p], window->Get<BrowserPane>(QString::fromUtf16(kPanes[p])));
            std::printf("@revisit %s-%d %.2f %.2f %.2f %d\n", kPaneNames[p], hidden, again.drawnMs,
                again.grabMs, again.pageMs, again.blank ? 1 : 0);
            std::fflush(stdout);
            StartupBench::Pause(500);
            Click(window, u"电影");
        }
    }
    return 0;
}

// One child's figures, by key ("start", "tv-1000", …).
struct ChildFigures {
    std::map<QString, double> memory, drawn, grab, page;
    std::map<QString, int> blank;
};

ChildFigures RunChildProcess(const QString& self, const char* rule, const QString& engineFlags,
    const QStringList& environment)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    // Anything but loopback goes to a dead local port.
    env.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s, u"--proxy-server=127.0.0.1:9 "_s + engineFlags);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(self, { u"--child"_s, QString::fromLatin1(rule) });
    ChildFigures figures;
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished(5000);
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        const QString key = QString::fromLatin1(words.value(1));
        if (words.size() == 3 && words[0] == "@memory")
            figures.memory[key] = words[2].toDouble();
        else if (words.size() == 6 && words[0] == "@revisit") {
            figures.drawn[key] = words[2].toDouble();
            figures.grab[key] = words[3].toDouble();
            figures.page[key] = words[4].toDouble();
            figures.blank[key] = words[5].toInt();
        }
    }
    if (child.exitCode() != 0 || child.exitStatus() != QProcess::NormalExit)
        std::printf("  (%s run ended with code %d)\n", rule, child.exitCode());
    return figures;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0) {
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("TESSIK_TEST_PROGRAM_DIR", TESSIK_PROGRAM_DIR);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        int qtArgc = 1;
        QApplication app(qtArgc, argv);
        int result = 2;
        for (const NamedRule& named : kRules) {
            if (qstrcmp(argv[2], named.name) == 0)
                result = RunChild(named);
        }
        // The program's workers are never joined: end as the program does.
        SetUiShuttingDown();
        std::fflush(nullptr);
        _exit(result);
    }
    int rounds = 4;
    QString engineFlags; // more Chromium flags, for trying a remedy
    QStringList only;
    // A remedy tried beside the rules: the program's own rule ("discard") with an environment.
    struct Variant {
        QString label;
        QStringList environment;
    };
    QList<Variant> variants;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (qstrcmp(argv[i], "--rounds") == 0 && hasValue)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (qstrcmp(argv[i], "--engine-flags") == 0 && hasValue)
            engineFlags = QString::fromLocal8Bit(argv[++i]);
        else if (qstrcmp(argv[i], "--only") == 0 && hasValue)
            only = QString::fromLocal8Bit(argv[++i]).split(u',', Qt::SkipEmptyParts);
        else if (qstrcmp(argv[i], "--variant") == 0 && hasValue) {
            const QString text = QString::fromLocal8Bit(argv[++i]);
            const qsizetype colon = text.indexOf(u':');
            if (colon <= 0) {
                std::fprintf(stderr, "--variant takes LABEL:NAME=VALUE,...\n");
                return 2;
            }
            variants.append(
                { text.left(colon), text.mid(colon + 1).split(u',', Qt::SkipEmptyParts) });
        } else {
            std::printf("usage: %s [--rounds N] [--only RULE,...] [--variant LABEL:NAME=VALUE,...] "
                        "[--engine-flags FLAGS]\n"
                        "  rules: keep (the baseline, always run), freeze, discard (the program's "
                        "own), discard-5s, discard-30s, pressure\n"
                        "  --variant runs the program's own rule with the environment given, "
                        "beside the rules, in the same rounds\n",
                argv[0]);
            return qstrcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();

    struct Run {
        QString label;
        const char* rule;
        QString what;
        QStringList environment;
    };
    QList<Run> runs;
    for (const NamedRule& named : kRules) {
        const QString name = QString::fromLatin1(named.name);
        if (only.isEmpty() || only.contains(name) || &named == &kRules[0])
            runs.append({ name, named.name, QString::fromUtf8(named.what), {} });
    }
    for (const Variant& variant : variants) {
        runs.append({ variant.label, "discard",
            u"discarded as hidden, with %1"_s.arg(variant.environment.join(u' ')),
            variant.environment });
    }

    std::map<QString, std::map<QString, QList<double>>> memory, drawn, grab, page;
    std::map<QString, int> blank;
    std::printf("Hidden news and TV pages: revisit times (ms) and footprint (MB), %d rounds, "
                "interleaved; hidden %d and %d ms before each revisit\n",
        rounds, kHiddenMs[0], kHiddenMs[1]);
    for (int round = 0; round < rounds; ++round) {
        for (const Run& run : runs) {
            const ChildFigures f = RunChildProcess(self, run.rule, engineFlags, run.environment);
            QStringList line;
            for (const auto& [key, mb] : f.memory) {
                memory[run.label][key] << mb;
                line << u"%1 %2 MB"_s.arg(key).arg(mb, 0, 'f', 1);
            }
            for (const auto& [key, ms] : f.page) {
                page[run.label][key] << ms;
                drawn[run.label][key] << f.drawn.at(key);
                grab[run.label][key] << f.grab.at(key);
                blank[run.label] += f.blank.at(key);
                line << u"%1 drawn %2 grab %3 page %4%5"_s.arg(key)
                            .arg(f.drawn.at(key), 0, 'f', 0)
                            .arg(f.grab.at(key), 0, 'f', 0)
                            .arg(ms, 0, 'f', 0)
                            .arg(f.blank.at(key) ? u" BLANK"_s : QString());
            }
            std::printf(
                "%d %-11s %s\n", round + 1, qPrintable(run.label), qPrintable(line.join(u"; "_s)));
            std::fflush(stdout);
        }
    }

    // The curve: per rule, each pane's revisit after each hidden time, and the footprint then.
    const QString baseline = runs.first().label;
    std::printf("\nmedian [min–max] of %d runs; ratios against the kept pages' times; drawn as the "
                "screen showed it, grab as the widgets did; footprint of the in-process tree "
                "before the revisit, against its own start\n",
        rounds);
    std::printf("%-11s %-9s %-20s %5s %-20s %5s %-22s %5s %-22s %6s\n", "rule", "revisit",
        "drawn ms", "ratio", "grab ms", "ratio", "page ms", "ratio", "footprint MB", "×start");
    // The in-process tree's growth with the pages kept: what the tree grows by whatever the rule.
    double keptFootprint = 0;
    for (const Run& run : runs) {
        const Spread start = SpreadOf(memory[run.label][u"start"_s]);
        double worstDrawn = 0, worstGrab = 0, worstPage = 0, worstFootprint = 0;
        for (const auto& [key, values] : page[run.label]) {
            const Spread d = SpreadOf(drawn[run.label][key]),
                         keptDrawn = SpreadOf(drawn[baseline][key]);
            const Spread g = SpreadOf(grab[run.label][key]),
                         keptGrab = SpreadOf(grab[baseline][key]);
            const Spread p = SpreadOf(values), keptPage = SpreadOf(page[baseline][key]);
            const Spread mem = SpreadOf(memory[run.label][key]);
            const double drawnRatio = d.median / keptDrawn.median;
            const double grabRatio = g.median / keptGrab.median;
            const double pageRatio = p.median / keptPage.median;
            const double footprint = mem.median / start.median;
            worstDrawn = std::max(worstDrawn, drawnRatio);
            worstGrab = std::max(worstGrab, grabRatio);
            worstPage = std::max(worstPage, pageRatio);
            worstFootprint = std::max(worstFootprint, footprint);
            std::printf("%-11s %-9s %-20s %5.2f %-20s %5.2f %-22s %5.2f %-22s %6.2f\n",
                qPrintable(run.label), qPrintable(key), qPrintable(Cell(d, 1)), drawnRatio,
                qPrintable(Cell(g, 1)), grabRatio, qPrintable(Cell(p, 1)), pageRatio,
                qPrintable(Cell(mem, 1)), footprint);
        }
        if (run.label == baseline)
            keptFootprint = worstFootprint;
        // The footprint half of the goal is the real program's after its tour, which
        // bench_startup reads; the in-process tree here grows under every rule, kept pages
        // included, so it is printed beside the kept pages' growth and not judged.
        const bool met = worstDrawn <= 1.2 && blank[run.label] == 0;
        // Why not, from the figures: each part of the goal missed.
        QStringList missed;
        if (worstDrawn > 1.2)
            missed << u"drawn %1× the kept pages' time"_s.arg(worstDrawn, 0, 'f', 2);
        if (blank[run.label] > 0)
            missed << u"%1 blank"_s.arg(blank[run.label]);
        const QString verdict = met ? u"yes"_s : u"no: "_s + missed.join(u"; "_s);
        std::printf("@summary\ttab revisit, pages %s\tkept pages\tdrawn on screen ≤ %.2f× (widgets "
                    "%.2f×), page loaded ≤ %.2f×, in-process tree ≤ %.2f× its start (kept: "
                    "%.2f×), %d blank\t%.2f\tdrawn ≤ 1.20×, no blank\t%s\n",
            qPrintable(run.what), worstDrawn, worstGrab, worstPage, worstFootprint, keptFootprint,
            blank[run.label], worstDrawn, qPrintable(verdict));
    }
    return 0;
}
