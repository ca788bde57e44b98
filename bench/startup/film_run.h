// One film played in one program for a stretch of wall time: the CPU of its whole process tree,
// by kind of process, and the frames the page's video dropped meanwhile.
#pragma once

#include "cpu_share.h"
#include "not_measured.h"

#include <QString>

namespace StartupBench {
class ContentFixture;
class MapWatcher;
struct Options;
struct Program;

struct FilmSample {
    CpuShare cpu;
    double droppedFrames = kNone; // over the stretch, as video.getVideoPlaybackQuality() counts
    double shownFrames = kNone; // frames the video presented over the stretch
    double playedSeconds = kNone; // how far the film's own clock went over the stretch
    bool playing = false; // the page's video reported a time moving on
    QString compositing; // tessik: what it said it chose
    // tessik on Qt Quick's software renderer: what it repainted per frame over the whole run
    // (median pixels, from the renderer's own log), and the view's size in pixels.
    double repaintedPixels = kNone;
    double viewPixels = kNone;
    int repaints = 0;
};

// The film page's video, in CSS pixels (the play page has no zoom).
constexpr int kFilmVideoWidth = 800, kFilmVideoHeight = 450;

// The film's play page, as a video site would show it: a heading and an 800 × 450 player whose
// video loops muted, with a beacon (/film-quality.png?dropped=…&total=…&time=…) every second.
QByteArray FilmPlayPage();

// Starts the program (tessik on its home page, then its film link clicked; the others straight
// on the play page), waits until the video plays and settles, measures options.cpuSeconds of
// it, and ends the whole tree. Blocks for about that long plus start-up, serving events.
FilmSample PlayFilmIn(const Program& program, const QString& playPage, ContentFixture& fixture,
    MapWatcher& watcher, const Options& options);
}
