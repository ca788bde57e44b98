// A film playing, from outside: tessik's play pane against chromium --app and the floor (the
// bare view composited through Qt Quick's software renderer, as tessik composites where the
// OpenGL driver draws on the CPU), each given the same play page on the same loopback site, at
// two sizes of clip (960 × 540 and 1920 × 1080, 25 frames a second, made with ffmpeg by the
// build), interleaved A B C A B C … For each run: the program is started (tessik on its home
// page, whose film link is clicked; the others on the play page itself), the page's video is
// let play until its clock passes 2 s and 2 s more, then the CPU time of the whole process tree
// is read over --cpu-seconds of wall time (60 unless asked; every thread's schedstat, also by
// kind of process and by thread), and the frames the video dropped meanwhile
// (video.getVideoPlaybackQuality(), sent by the page to the fixture every second). For tessik
// also how much of its view Qt Quick's software renderer repainted per frame, from the
// renderer's own log. Figures are printed; nothing here fails on a timing.
#include "figures.h"
#include "film_run.h"
#include "map_watcher.h"
#include "options.h"
#include "programs.h"
#include "site_fixture.h"
#include "tessik_constants.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QUrl>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using namespace StartupBench;

namespace {
struct Clip {
    const char* name;
    QString file;
};

using FilmSamples = QMap<QString, QList<FilmSample>>; // by program label

Spread OfFilm(
    const QList<FilmSample>& samples, const std::function<double(const FilmSample&)>& field)
{
    QList<double> values;
    for (const FilmSample& s : samples)
        values << field(s);
    return SpreadOf(values);
}

double ShareOf(const FilmSample& s, const char* kind)
{
    return s.cpu.byKind.value(QString::fromLatin1(kind), 0.0);
}

// The display compositor's thread, in whichever process it runs (tessik's browser process,
// chromium's GPU process).
double CompositorOf(const FilmSample& s)
{
    double sum = 0;
    for (auto it = s.cpu.byThread.cbegin(); it != s.cpu.byThread.cend(); ++it) {
        if (it.key().endsWith(u"/VizCompositorTh"_s))
            sum += it.value();
    }
    return s.cpu.byThread.isEmpty() ? kNone : sum;
}

double MainThreadOf(const FilmSample& s) { return s.cpu.byThread.value(u"browser/main"_s, kNone); }

double RepaintedShare(const FilmSample& s)
{
    return s.viewPixels > 0 ? 100.0 * s.repaintedPixels / s.viewPixels : kNone;
}

void PrintRow(int round, const Clip& clip, const Program& program, const FilmSample& s)
{
    const double rest
        = s.cpu.tree - ShareOf(s, "browser") - ShareOf(s, "renderer") - ShareOf(s, "gpu-process");
    std::printf(
        "%-4s %-9s %-9s %6.1f %8.1f %8.1f %6.1f %6.1f %6.1f %6.1f %7.0f %6.0f %6.1f %7.0f%s\n",
        round < 0 ? "warm" : qPrintable(QString::number(round + 1)), clip.name,
        qPrintable(program.label), s.cpu.tree, ShareOf(s, "browser"), ShareOf(s, "renderer"),
        ShareOf(s, "gpu-process"), rest, CompositorOf(s), MainThreadOf(s), s.droppedFrames,
        s.shownFrames, s.playedSeconds, RepaintedShare(s),
        s.playing ? "" : " [the film did not play]");
    std::fflush(stdout);
}

void PrintClipFigures(
    const Clip& clip, const FilmSamples& samples, const Options& options, const QStringList& tries)
{
    const QList<FilmSample> real = samples.value(u"tessik"_s);
    const QList<FilmSample> chrome = samples.value(u"chromium"_s);
    const QList<FilmSample> floor = samples.value(u"floor"_s);
    const auto tree = [](const FilmSample& s) { return s.cpu.tree; };
    const auto dropped = [](const FilmSample& s) { return s.droppedFrames; };
    const auto of = [](const QList<FilmSample>& list, const char* kind) {
        return OfFilm(list, [kind](const FilmSample& s) { return ShareOf(s, kind); }).median;
    };
    const QByteArray what = QByteArray("CPU, ") + clip.name + " film playing (% of a core)";
    // Where the difference lies: the page's own processes against composition, which is the
    // display compositor's thread (in tessik's browser process; in chromium's GPU process) and,
    // in tessik, Qt's main thread, where Qt Quick's software renderer and the window's backing
    // store put each frame on screen.
    const auto med = [](const QList<FilmSample>& list, double (*field)(const FilmSample&)) {
        return OfFilm(list, field).median;
    };
    const QString why
        = u"tessik's pages %1 %, its display compositor %2 % and Qt's main thread %3 % "
          u"(Qt Quick repainted %4 % of the view per frame, where the %5×%6 video is %7 %); "
          u"chromium's pages %8 %, display compositor %9 %, the rest %10 %"_s
              .arg(of(real, "renderer"), 0, 'f', 1)
              .arg(med(real, CompositorOf), 0, 'f', 1)
              .arg(med(real, MainThreadOf), 0, 'f', 1)
              .arg(med(real, RepaintedShare), 0, 'f', 0)
              .arg(kFilmVideoWidth)
              .arg(kFilmVideoHeight)
              .arg(OfFilm(real,
                       [](const FilmSample& s) {
                           return s.viewPixels > 0
                               ? 100.0 * kFilmVideoWidth * kFilmVideoHeight / s.viewPixels
                               : kNone;
                       })
                       .median,
                  0, 'f', 0)
              .arg(of(chrome, "renderer"), 0, 'f', 1)
              .arg(med(chrome, CompositorOf), 0, 'f', 1)
              .arg(OfFilm(chrome,
                       [](const FilmSample& s) {
                           return s.cpu.tree - ShareOf(s, "renderer") - CompositorOf(s);
                       })
                       .median,
                  0, 'f', 1);
    if (chrome.isEmpty())
        PrintSkipped(
            what.constData(), options.chromiumRefused ? "not asked for" : "chromium not installed");
    else
        PrintFigure(what.constData(), "chromium --app", OfFilm(chrome, tree), OfFilm(real, tree), 1,
            "%", 1.00, kNone, true, why);
    const QByteArray whatFloor = QByteArray("CPU, ") + clip.name + " film, vs the floor (%)";
    PrintFigure(whatFloor.constData(), "floor", OfFilm(floor, tree), OfFilm(real, tree), 1, "%",
        kNone, kNone, true);
    const QByteArray whatDropped = QByteArray("dropped frames, ") + clip.name + " film, "
        + QByteArray::number(options.cpuSeconds) + " s";
    PrintFigure(whatDropped.constData(), chrome.isEmpty() ? "floor" : "chromium --app",
        OfFilm(chrome.isEmpty() ? floor : chrome, dropped), OfFilm(real, dropped), 0, "frames",
        kNone, 0.0, true, u"the worst run dropped %1"_s.arg(OfFilm(real, dropped).max));
    for (const QString& label : tries) {
        const QByteArray whatTry
            = QByteArray("CPU, ") + clip.name + " film, " + label.toUtf8() + " vs tessik (%)";
        PrintFigure(whatTry.constData(), "tessik", OfFilm(real, tree),
            OfFilm(samples.value(label), tree), 1, "%", kNone, kNone, false);
        const QList<FilmSample> tried = samples.value(label);
        std::printf("%-44s compositor %.1f %% (tessik %.1f), main thread %.1f %% (tessik %.1f), "
                    "dropped %.0f (tessik %.0f)\n",
            "", OfFilm(tried, CompositorOf).median, OfFilm(real, CompositorOf).median,
            OfFilm(tried, MainThreadOf).median, OfFilm(real, MainThreadOf).median,
            OfFilm(tried, dropped).median, OfFilm(real, dropped).median);
    }
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    options.cpuSeconds = 60; // a minute of film, unless asked otherwise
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
    const QList<Clip> clips { { "960×540", QStringLiteral(BENCH_FILM_CLIP_540) },
        { "1920×1080", QStringLiteral(BENCH_FILM_CLIP_1080) } };
    for (const Clip& clip : clips) {
        if (!QFile::exists(clip.file)) {
            std::printf("skipped: the clip %s is not made (build bench_film_clips)\n",
                qPrintable(clip.file));
            return 0;
        }
    }
    const bool haveReal = QFile::exists(options.tessik);
    if (!haveReal)
        std::printf("tessik not built at %s: only the baselines run\n", qPrintable(options.tessik));
    if (options.chromium.isEmpty())
        std::printf(
            "chromium is not installed: its column is skipped (apt-get install chromium)\n");

    const QString playPage = fixture.Base() + u"/site/video1/1.html"_s;
    QList<Program> programs;
    // --variant LABEL:NAME=VALUE,…: tessik once more in every round with a remedy in its
    // environment, beside tessik as it is.
    QStringList tries;
    for (const Program& program : ProgramsToCompare(options, fixture.Base() + u"/site/"_s)) {
        const bool tessik = program.kind == Kind::Tessik || program.kind == Kind::TessikVariant;
        if (program.kind == Kind::Floor || program.kind == Kind::Chromium || (tessik && haveReal))
            programs << program;
        if (program.kind == Kind::TessikVariant && haveReal)
            tries << program.label;
    }
    std::printf("%d rounds after %d warm-up, interleaved; site at %s; the film plays %d s\n",
        options.rounds, options.warmup, qPrintable(fixture.Base()), options.cpuSeconds);
    std::printf("%-4s %-9s %-9s %6s %8s %8s %6s %6s %6s %6s %7s %6s %6s %7s\n", "run", "clip",
        "program", "tree%", "browser%", "pages%", "gpu%", "rest%", "comp%", "main%", "dropped",
        "shown", "played", "repaint%");
    QMap<QString, FilmSamples> samples; // by clip
    QStringList chosen;
    for (int i = -options.warmup; i < options.rounds; ++i) {
        for (const Clip& clip : clips) {
            fixture.SetFilm(FilmPlayPage(), clip.file);
            for (const Program& program : std::as_const(programs)) {
                const FilmSample s = PlayFilmIn(program, playPage, fixture, watcher, options);
                PrintRow(i, clip, program, s);
                if (i >= 0)
                    samples[QString::fromUtf8(clip.name)][program.label] << s;
                if (!s.compositing.isEmpty() && !chosen.contains(s.compositing))
                    chosen << s.compositing;
            }
        }
    }
    std::printf("\nmedian [min–max] over %d runs each             %-26s %-26s %s\n", options.rounds,
        "baseline", "tessik", "ratio");
    for (const Clip& clip : clips)
        PrintClipFigures(clip, samples.value(QString::fromUtf8(clip.name)), options, tries);
    std::printf("%-44s %s\n", "tessik's compositing while the film played",
        qPrintable(chosen.isEmpty() ? u"(not said)"_s : chosen.join(u" / "_s)));
    return 0;
}
