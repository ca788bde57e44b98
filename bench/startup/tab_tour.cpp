#include "tab_tour.h"

#include "options.h"
#include "process_tree.h"
#include "sample.h"
#include "site_fixture.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace StartupBench {
namespace {
    // The tab buttons and the panels' image buttons, in window coordinates (their middles).
    constexpr QPoint kPlayTab(178, 14), kMoviesTab(238, 14), kTvTab(298, 14), kNewsTab(359, 14);
    constexpr QPoint kHistoryButton(479, 14), kFavouritesButton(420, 14);
    // A side panel's close label, in the panel's coordinates.
    constexpr QPoint kPanelClose(60, 13);
}

void ClickAt(QPoint at)
{
    QProcess::execute(u"xdotool"_s,
        { u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s });
}

void TourPanelsAndTabs(pid_t root, QPoint origin, const ContentFixture& fixture,
    const Options& options, Sample& sample)
{
    // The panels first, on the start-up's settled state, so that their stretch measures
    // them and not what the tab tour leaves running; closed again before the tour.
    ClickAt(origin + kHistoryButton);
    ClickAt(origin + kFavouritesButton);
    Pause(1500);
    sample.panels = MeasureCpu(root, options.cpuSeconds, options.perProcess);
    // Both panels stand on the same place, the one opened last on top.
    ClickAt(kPanelClose + QPoint(origin.x() + 1000, origin.y()));
    Pause(200);
    ClickAt(kPanelClose + QPoint(origin.x() + 1000, origin.y()));
    Pause(300);
    ClickAt(origin + kPlayTab);
    Pause(1000);
    ClickAt(origin + kMoviesTab);
    Pause(1000);
    ClickAt(origin + kTvTab);
    Pause(1500);
    ClickAt(origin + kNewsTab);
    sample.toured = WaitFor([&] { return fixture.Requested(u"/news-loaded.png"_s); }, 10000);
    Pause(500);
    ClickAt(origin + kMoviesTab);
    Pause(options.settleMs);
}

void MatchTourStretches(pid_t root, const Options& options, Sample& sample)
{
    Pause(1500);
    sample.panels = MeasureCpu(root, options.cpuSeconds, options.perProcess);
    Pause(500 + 4000 + options.settleMs);
}
}
