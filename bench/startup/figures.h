// One figure's spread over the rounds, and its line in the comparison and in the runner's summary
// table.
#pragma once

#include "not_measured.h"

#include <QList>
#include <QString>

namespace StartupBench {
struct Spread {
    double median = kNone, min = kNone, max = kNone;
};

// The median, least and greatest of the values that were measured (NaN ones left out).
Spread SpreadOf(QList<double> values);
// "median [min–max]", or "n/a".
QString Cell(const Spread& s, int precision);
// measured / baseline of the medians, two decimals, or "n/a".
QString Ratio(const Spread& baseline, const Spread& measured);

// One line of the comparison, and one line for the runner's summary table (tab-separated,
// marked "@summary"). A goal is either on the ratio (maxRatio) or on tessik's own figure
// (maxValue); the other is NaN. whyNot is printed beside a goal not met.
void PrintFigure(const char* what, const char* baselineName, const Spread& baseline,
    const Spread& measured, int precision, const char* unit, double maxRatio, double maxValue,
    bool inSummary = true, const QString& whyNot = {});
void PrintSkipped(const char* what, const char* why);
}
