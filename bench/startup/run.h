// One run of one program: start-up timing, footprint and idle CPU, then (tessik) the tour and
// the film, or (a bare view) the same stretches at the same ages.
#pragma once

#include "sample.h"

namespace StartupBench {
class ContentFixture;
class MapWatcher;
struct Options;
struct Program;

// Starts the program against the fixture, measures it and ends its whole tree. A warm run only
// starts it, loads the home page and settles (nothing after that is measured); tour says whether
// xdotool is there for the clicks. Blocks while the program runs (about a minute), serving events.
Sample Run(const Program& program, ContentFixture& fixture, MapWatcher& watcher,
    const Options& options, bool warm, bool tour);
}
