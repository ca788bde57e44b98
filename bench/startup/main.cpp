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
// here fails on a timing. Each part of that has a file of its own in this folder.
#include "map_watcher.h"
#include "options.h"
#include "programs.h"
#include "run.h"
#include "site_fixture.h"
#include "summary.h"
#include "tessik_constants.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace StartupBench;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!ParseOptions(app.arguments(), &options))
        return 2;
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
    const bool haveReal = QFile::exists(options.tessik);
    if (!haveReal)
        std::printf("tessik not built at %s: only the baselines run\n", qPrintable(options.tessik));
    const bool haveXdotool = !QStandardPaths::findExecutable(u"xdotool"_s).isEmpty();
    if (!haveXdotool)
        std::printf(
            "xdotool is not installed: no tab tour and no panels (apt-get install xdotool)\n");
    if (options.chromium.isEmpty())
        std::printf(
            "chromium is not installed: its column is skipped (apt-get install chromium)\n");

    const QList<Program> programs = ProgramsToCompare(options, fixture.Base() + u"/site/"_s);
    std::printf("%d rounds after %d warm-up, interleaved; content server and site at %s; "
                "settle %d ms, CPU over %d s%s\n",
        options.rounds, options.warmup, qPrintable(fixture.Base()), options.settleMs,
        options.cpuSeconds,
        options.engineFlags.isEmpty()
            ? ""
            : qPrintable(u"; tessik's engine also given: "_s + options.engineFlags));
    PrintRunHeader();
    SamplesByKind samples;
    QMap<QString, QList<Sample>> variants;
    for (int i = -options.warmup; i < options.rounds; ++i) {
        for (const Program& program : programs) {
            const bool warm = i < 0;
            if (IsTessik(program.kind) && !haveReal)
                continue;
            if (warm && (program.kind == Kind::BareTick || program.kind == Kind::TessikGl))
                continue;
            const Sample s = Run(program, fixture, watcher, options, warm, haveXdotool);
            // A start-only run tours no tabs: nothing to check of the tour.
            PrintRunRow(i, program, s, haveXdotool && !options.startOnly);
            if (warm)
                continue;
            if (program.kind == Kind::TessikVariant)
                variants[program.label] << s;
            else
                samples[program.kind] << s;
        }
    }
    PrintSummary(samples, options, haveXdotool);
    PrintVariants(samples.value(Kind::Tessik), variants, options);
    return 0;
}
