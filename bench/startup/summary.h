// What the benchmark prints: a row per run as it ends, then each figure's medians against its
// baseline, grouped by what they measure.
#pragma once

#include "programs.h"
#include "sample.h"

#include <QList>
#include <QMap>

namespace StartupBench {
struct Options;

// Samples of the counted runs, by program kind.
using SamplesByKind = QMap<Kind, QList<Sample>>;

void PrintRunHeader();
// round < 0 is a warm-up run; checked says whether the tour's clicks were expected to land.
void PrintRunRow(int round, const Program& program, const Sample& s, bool checked);

// The comparison, after every round: start-up timing, footprint, the other baselines, CPU, the
// compositing tessik chose and the timer reference. haveXdotool: the tour and film ran.
void PrintSummary(const SamplesByKind& samples, const Options& options, bool haveXdotool);
// Each --variant's footprint at start and after the tour beside tessik's as it is, and the
// difference: what the part that variant leaves out costs.
void PrintVariants(const QList<Sample>& tessik, const QMap<QString, QList<Sample>>& variants,
    const Options& options);
}
