// The right-button filter looks its widget up in HookList on every event of every hooked widget,
// and hooked widgets add up over a run. This times HookList.Find in a table of 10 000 records
// against one of 10, interleaved, in the same process: the lookup is meant to take constant time.
// Scanning the widgets from the front, in the order they were hooked, is timed as well, to show
// what that would cost. Prints medians and ratios; never fails on a timing.
#include "ui/menu_hook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLookups = 1 << 20;
constexpr int kRuns = 15;

void NoMenu() { }

struct Table {
    std::vector<std::unique_ptr<QWidget>> widgets;
    HookTable hooks;
    // The widgets looked up, in a fixed random order: events come to all hooked widgets alike.
    std::vector<const QWidget*> order;

    explicit Table(int size)
    {
        widgets.reserve(size_t(size));
        for (int i = 0; i < size; ++i) {
            widgets.push_back(std::make_unique<QWidget>());
            hooks.Append(widgets.back().get(), NoMenu);
        }
        std::mt19937 random(size);
        std::uniform_int_distribution<int> pick(0, size - 1);
        order.reserve(kLookups);
        for (int i = 0; i < kLookups; ++i)
            order.push_back(widgets[size_t(pick(random))].get());
    }
};

// Nanoseconds per HookList.Find, over the table's lookup order.
double FindNs(const Table& table, const std::vector<const QWidget*>& order)
{
    qsizetype found = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QWidget* widget : order)
        found += table.hooks.Find(widget).has_value();
    const double ns = double(timer.nsecsElapsed()) / double(order.size());
    if (found != qsizetype(order.size()))
        std::fprintf(stderr, "a hooked widget was not found\n");
    return ns;
}

// Nanoseconds per scan from the front, in the order the widgets were hooked.
double ScanNs(const Table& table, int lookups)
{
    volatile qsizetype position = 0; // kept, so the scan is not optimised away
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < lookups; ++i) {
        const QWidget* wanted = table.order[size_t(i)];
        for (qsizetype j = 0; j < qsizetype(table.widgets.size()); ++j) {
            if (table.widgets[size_t(j)].get() == wanted) {
                position = position + j;
                break;
            }
        }
    }
    return double(timer.nsecsElapsed()) / lookups;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Table small(10), large(10000);
    // The same widget many times over: events of one widget usually come in a row.
    const std::vector<const QWidget*> smallSame(kLookups, small.order.front());
    const std::vector<const QWidget*> largeSame(kLookups, large.order.front());

    std::vector<double> smallNs, largeNs, smallSameNs, largeSameNs, smallScan, largeScan;
    for (int run = 0; run < kRuns; ++run) {
        smallNs.push_back(FindNs(small, small.order));
        largeNs.push_back(FindNs(large, large.order));
        smallSameNs.push_back(FindNs(small, smallSame));
        largeSameNs.push_back(FindNs(large, largeSame));
        if (run < 3) {
            smallScan.push_back(ScanNs(small, 100000));
            largeScan.push_back(ScanNs(large, 2000));
        }
    }
    const auto minMax = [](const std::vector<double>& v) {
        const auto [low, high] = std::minmax_element(v.begin(), v.end());
        return std::pair { *low, *high };
    };
    const double ratio = Median(largeNs) / Median(smallNs);
    std::printf("HookList.Find, ns per lookup, median [min–max] of %d runs of %d lookups\n", kRuns,
        kLookups);
    std::printf("  %-40s %-22s %-22s %s\n", "", "10 records", "10 000 records", "ratio");
    const auto row = [&](const char* what, const std::vector<double>& a,
                         const std::vector<double>& b) {
        const auto [aLow, aHigh] = minMax(a);
        const auto [bLow, bHigh] = minMax(b);
        std::printf("  %-40s %6.1f [%.1f–%.1f]%*s %7.1f [%.1f–%.1f]%*s %.2f\n", what, Median(a),
            aLow, aHigh, 4, "", Median(b), bLow, bHigh, 2, "", Median(b) / Median(a));
    };
    row("widgets in random order", smallNs, largeNs);
    row("one widget over and over", smallSameNs, largeSameNs);
    row("reference: scan from the front", smallScan, largeScan);
    std::printf("@summary\tHookList.Find, 10 000 records vs 10 (ns)\t10 records: %.1f ns\t"
                "%.1f ns\t%.2f\tratio ≤ 2.00\t%s\n",
        Median(smallNs), Median(largeNs), ratio, ratio <= 2.0 ? "yes" : "no");
    return 0;
}
