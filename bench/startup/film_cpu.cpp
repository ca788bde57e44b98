#include "film_cpu.h"

#include "options.h"
#include "process_tree.h"
#include "sample.h"
#include "site_fixture.h"
#include "tab_tour.h"

using namespace Qt::StringLiterals;

namespace StartupBench {
namespace {
    // The home page's film link, in window coordinates: the pane's place plus the link's middle.
    constexpr QPoint kFilmLink(2 + 400, 28 + 150);
}

bool StartFilm(QPoint origin, const ContentFixture& fixture)
{
    ClickAt(origin + kFilmLink);
    return WaitFor([&] { return fixture.Requested(u"/site/media/clip.mp4"_s); }, 10000);
}

void PlayFilm(pid_t root, QPoint origin, const ContentFixture& fixture, const Options& options,
    Sample& sample)
{
    sample.filmPlaying = StartFilm(origin, fixture);
    Pause(3000);
    sample.film = MeasureCpu(root, options.cpuSeconds, options.perProcess);
}
}
