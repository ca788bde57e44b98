// Tessik used as a user would, by clicks on its window: both side panels, then every tab.
#pragma once

#include <QPoint>

#include <sys/types.h>

namespace StartupBench {
class ContentFixture;
struct Options;
struct Sample;

// A left click at a place on the screen, as a user's (xdotool; blocks until it has been sent).
void ClickAt(QPoint at);

// Opens both side panels on the settled start-up, measures the idle CPU with them open into
// sample.panels, closes them, then clicks the tabs (play, movies, TV, news, movies again) and
// waits for the news page; sample.toured says whether the clicks landed. origin is the main
// window's place on screen. Serves events throughout.
void TourPanelsAndTabs(pid_t root, QPoint origin, const ContentFixture& fixture,
    const Options& options, Sample& sample);

// The same stretches at the same ages for a bare view, which has no panels or tabs: a second
// idle one where tessik's panels are open (into sample.panels), then the time of the tab tour.
void MatchTourStretches(pid_t root, const Options& options, Sample& sample);
}
