// What a film playing costs: tessik's home page film link clicked, the film in its play pane.
#pragma once

#include <QPoint>

#include <sys/types.h>

namespace StartupBench {
class ContentFixture;
struct Options;
struct Sample;

// Clicks tessik's home page film link (origin: the main window's place on screen) and waits up
// to 10 s for the film's clip to be asked for; false if it was not. Serves events meanwhile.
bool StartFilm(QPoint origin, const ContentFixture& fixture);

// Clicks the home page's film link (origin: the main window's place on screen), waits for the
// clip to be asked for (sample.filmPlaying) and for playback to settle, then measures the CPU of
// the whole tree over the film into sample.film. Serves events throughout.
void PlayFilm(pid_t root, QPoint origin, const ContentFixture& fixture, const Options& options,
    Sample& sample);
}
