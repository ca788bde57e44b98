/*
 * Reduces a figure's values to a median with its extremes and prints them beside a baseline. NaN
 * marks what was not measured: SpreadOf drops it, Cell and Ratio show it as "n/a", and PrintFigure
 * then leaves the goal undecided. PrintFigure and PrintSkipped write the same number of
 * tab-separated fields, so both fit one summary table.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace StartupBench {
Spread SpreadOf(QList<double> values)
{
    // NaN compares false with everything and would break the ordering std::sort relies on, so it
    // has to go first.
    values.removeIf([](double v) { return std::isnan(v); });
    if (values.isEmpty())
        return {};
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // 1, 2, 4, 9 give 3, the mean of the middle two; 1, 2, 9 give 2.
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return { median, values.first(), values.last() };
}

QString Cell(const Spread& s, int precision)
{
    if (std::isnan(s.median))
        return u"n/a"_s;
    return u"%1 [%2–%3]"_s.arg(s.median, 0, 'f', precision)
        .arg(s.min, 0, 'f', precision)
        .arg(s.max, 0, 'f', precision);
}

QString Ratio(const Spread& baseline, const Spread& measured)
{
    if (std::isnan(baseline.median) || std::isnan(measured.median) || baseline.median == 0)
        return u"n/a"_s;
    return QString::number(measured.median / baseline.median, 'f', 2);
}

void PrintFigure(const char* what, const char* baselineName, const Spread& baseline,
    const Spread& measured, int precision, const char* unit, double maxRatio, double maxValue,
    bool inSummary, const QString& whyNot)
{
    const QString ratio = Ratio(baseline, measured);
    std::printf("%-44s %-26s %-26s %s\n", what, qPrintable(Cell(baseline, precision)),
        qPrintable(Cell(measured, precision)), qPrintable(ratio));
    if (!inSummary)
        return;
    QString goal = u"—"_s, met = u"—"_s;
    // A ratio goal wins if both limits are given. It is judged on the two decimals printed, so
    // 1.004 reads 1.00 and meets a limit of 1.00, while 1.006 reads 1.01 and does not.
    if (!std::isnan(maxRatio)) {
        goal = u"ratio ≤ %1"_s.arg(maxRatio, 0, 'f', 2);
        if (ratio != u"n/a"_s)
            met = ratio.toDouble() <= maxRatio ? u"yes"_s : u"no"_s;
    } else if (!std::isnan(maxValue)) {
        goal = u"≤ %1 %2"_s.arg(maxValue, 0, 'g', 3).arg(QString::fromUtf8(unit));
        if (!std::isnan(measured.median))
            met = measured.median <= maxValue ? u"yes"_s : u"no"_s;
    }
    if (met == u"no"_s && !whyNot.isEmpty())
        met += u": "_s + whyNot;
    const auto value = [&](const Spread& s) {
        return std::isnan(s.median)
            ? u"n/a"_s
            : u"%1 %2"_s.arg(s.median, 0, 'f', precision).arg(QString::fromUtf8(unit));
    };
    std::printf("@summary\t%s\t%s: %s\t%s\t%s\t%s\t%s\n", what, baselineName,
        qPrintable(value(baseline)), qPrintable(value(measured)), qPrintable(ratio),
        qPrintable(goal), qPrintable(met));
}

void PrintSkipped(const char* what, const char* why)
{
    std::printf("%-44s skipped: %s\n", what, why);
    std::printf("@summary\t%s\tskipped: %s\t—\t—\t—\t—\n", what, why);
}
}
