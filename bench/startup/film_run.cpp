/*
 * Runs one program through one playing film and gathers what it cost. PlayFilmIn starts the
 * program in a temporary home, brings it to the play page, and waits until the page's own reports
 * to the fixture show the video's clock moving. It then measures CPU between two such reports,
 * whose difference gives the frames dropped and shown. Once the program is ended, its error output
 * is searched for the compositing it chose and, for tessik, the area repainted per frame.
 */
#include "film_run.h"

#include "film_cpu.h"
#include "map_watcher.h"
#include "options.h"
#include "process_tree.h"
#include "programs.h"
#include "site_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace StartupBench {
namespace {
    // The script in FilmPlayPage spells out this path and the query keys LastQuality reads, so
    // they have to change together.
    const QString kBeacon = u"/film-quality.png"_s;

    struct Quality {
        double dropped = kNone, total = kNone, time = kNone;
    };

    Quality LastQuality(const ContentFixture& fixture)
    {
        // Before the first report all three stay NaN, which compares false with any limit, so the
        // waits in PlayFilmIn simply go on.
        const QUrlQuery query(fixture.LastQuery(kBeacon));
        if (query.isEmpty())
            return {};
        return { query.queryItemValue(u"dropped"_s).toDouble(),
            query.queryItemValue(u"total"_s).toDouble(),
            query.queryItemValue(u"time"_s).toDouble() };
    }

    // Qt Quick's software renderer logs each frame it renders as "render QRegion(…)": one rect
    // "QRegion(X,Y WxH)", or several "QRegion(size=N, bounds=(…) - [(X,Y WxH), …])".
    void ReadRepaints(const QString& errorFile, FilmSample* sample)
    {
        QFile said(errorFile);
        if (!said.open(QIODevice::ReadOnly))
            return;
        static const QRegularExpression rect(u"(-?\\d+),(-?\\d+) (\\d+)x(\\d+)"_s);
        QList<double> areas;
        double view = 0;
        for (const QByteArray& line : said.readAll().split('\n')) {
            const qsizetype at = line.indexOf("softwarecontext.renderer: render QRegion(");
            if (at < 0)
                continue;
            const QString region = QString::fromLatin1(line.mid(at));
            const bool several = region.contains(u"size="_s);
            double area = 0;
            bool first = true;
            for (const QRegularExpressionMatch& m : rect.globalMatch(region)) {
                const double pixels = m.captured(3).toDouble() * m.captured(4).toDouble();
                // With "size=2, bounds=(0,0 100x50) - [(0,0 10x10), (50,20 20x10)]" the first rect
                // only offers 5000 pixels as the view's size, and the other two add up to an area
                // of 300. A lone rect counts as area.
                if (first && several)
                    view = std::max(view, pixels); // the bounds
                else
                    area += pixels;
                first = false;
            }
            // The largest extent met in any frame stands for the view's size, so one full repaint
            // is enough to set it.
            view = std::max(view, area);
            areas << area;
        }
        if (areas.isEmpty())
            return;
        std::sort(areas.begin(), areas.end());
        sample->repaints = int(areas.size());
        // The middle frame by area, so a few full repaints do not distort the figure; of four
        // areas this takes the third.
        sample->repaintedPixels = areas[areas.size() / 2];
        sample->viewPixels = view;
    }

    QString CompositingSaid(const QString& errorFile)
    {
        QFile said(errorFile);
        if (!said.open(QIODevice::ReadOnly))
            return {};
        for (const QByteArray& line : said.readAll().split('\n')) {
            if (line.startsWith("tessik: compositing "))
                return QString::fromLocal8Bit(line.mid(20)).trimmed();
        }
        return {};
    }
}

QByteArray FilmPlayPage()
{
    // The video box is 800 × 450 whatever the clip's own size, so clips differ in decoding and
    // scaling but not in the area shown. It is muted because browsers commonly refuse to autoplay
    // sound without a user gesture.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>播放：测试影片</title>"
           "<style>body{margin:0;background:#15171c;color:#ccc;font:14px sans-serif}"
           "h1{font-size:16px;font-weight:normal;margin:10px 16px}"
           "video{display:block;margin:0 auto;width:800px;height:450px;background:#000}"
           "</style></head><body><h1>正在播放：测试影片（第 1 集）</h1>"
           "<video id=film src=\"/site/media/clip.mp4\" autoplay muted loop playsinline></video>"
           "<script>const film = document.getElementById('film');"
           "setInterval(() => { const q = film.getVideoPlaybackQuality();"
           " new Image().src = '/film-quality.png?dropped=' + q.droppedVideoFrames + '&total='"
           " + q.totalVideoFrames + '&time=' + film.currentTime.toFixed(3); }, 1000);"
           "</script></body></html>";
}

FilmSample PlayFilmIn(const Program& program, const QString& playPage, ContentFixture& fixture,
    MapWatcher& watcher, const Options& options)
{
    FilmSample sample;
    // Declared before the process, so the directory is removed after the process object is gone.
    // The error file lies in it and must be read before this function returns.
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = RunEnvironment(program, home.path(), options);
    // What Qt Quick's software renderer repaints each frame, about 25 lines a second.
    if (IsTessik(program.kind) && !environment.contains(u"QT_LOGGING_RULES"_s))
        environment.insert(
            u"QT_LOGGING_RULES"_s, u"qt.scenegraph.softwarecontext.renderer.debug=true"_s);
    process.setProcessEnvironment(environment);
    const QString errorFile = home.filePath(u"stderr.txt"_s);
    process.setStandardErrorFile(errorFile);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    fixture.Reset(&clock);
    std::optional<QPoint> origin;
    // Only the first window of at least 900 × 500 that belongs to the program's tree sets the
    // origin; smaller ones and windows without a pid are passed over.
    watcher.onMapped = [&](quint32 pid, QRect geometry) {
        const pid_t root = pid_t(process.processId());
        if (pid == 0 || (pid_t(pid) != root && !ProcessTree(root).contains(pid_t(pid))))
            return;
        if (!origin && geometry.width() >= 900 && geometry.height() >= 500)
            origin = geometry.topLeft();
    };
    QTimer xcbPoll;
    QObject::connect(&xcbPoll, &QTimer::timeout, &watcher, [&] { watcher.Read(); });
    xcbPoll.start(2);

    // The bare view and Chromium open the play page itself; tessik its home page first.
    QStringList arguments = RunArguments(program, home.path());
    // This relies on RunArguments putting the page's address last for these two kinds; Chromium
    // carries it inside --app= instead.
    if (program.kind == Kind::Floor || program.kind == Kind::Bare)
        arguments.last() = playPage;
    else if (program.kind == Kind::Chromium)
        arguments.replaceInStrings(QRegularExpression(u"^--app=.*"_s), u"--app="_s + playPage);
    clock.start();
    process.start(program.path, arguments);
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program.path));
        return sample;
    }
    const pid_t root = pid_t(process.processId());
    // The click needs the window's place as well as a loaded page. If either is missing after 60 s
    // no click is made, and the wait for the video's clock decides whether the film played.
    if (IsTessik(program.kind)) {
        if (WaitFor([&] { return origin && fixture.Requested(u"/loaded.png"_s); }, 60000)) {
            Pause(1000);
            StartFilm(*origin, fixture);
        }
    }
    // Playing once its own clock has gone on past the first seconds; then a moment to settle.
    sample.playing = WaitFor([&] { return LastQuality(fixture).time > 2.0; }, 30000);
    if (sample.playing) {
        Pause(2000);
        const Quality before = LastQuality(fixture);
        sample.cpu = MeasureCpu(root, options.cpuSeconds, options.perProcess);
        // The beacon comes every second: wait for the one after the stretch.
        WaitFor([&] { return LastQuality(fixture).time > before.time + options.cpuSeconds; }, 3000);
        const Quality after = LastQuality(fixture);
        // A film that looped meanwhile has no figures: the clips outlast the stretch.
        if (after.time > before.time) {
            // The counters run on from before the stretch, so only their growth counts, and the
            // total includes dropped frames: growth of 1500 with 20 dropped means 1480 shown.
            sample.droppedFrames = after.dropped - before.dropped;
            sample.shownFrames = after.total - before.total - sample.droppedFrames;
            sample.playedSeconds = after.time - before.time;
        }
    }
    watcher.onMapped = nullptr;
    EndTree(process);
    // Read after EndTree, so that what the program wrote up to its end is searched too.
    sample.compositing = CompositingSaid(errorFile);
    if (IsTessik(program.kind))
        ReadRepaints(errorFile, &sample);
    return sample;
}
}
