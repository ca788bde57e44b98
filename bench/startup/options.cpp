/*
 * Fills an Options from the compiled-in paths and the chromium found on the PATH, then lets the
 * arguments replace them from left to right. A repeated number or path keeps its last value, while
 * --tessik-env and --variant add to their lists. The first unknown argument stops the reading,
 * which leaves the Options half filled, so the caller must not go on after false.
 */
#include "options.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace StartupBench {
bool ParseOptions(const QStringList& args, Options* options)
{
    options->bareView = QStringLiteral(BENCH_BARE_VIEW);
    options->tessik = QStringLiteral(TESSIK_PROGRAM);
    options->chromium = QStandardPaths::findExecutable(u"chromium"_s);
    for (qsizetype i = 1; i < args.size(); ++i) {
        // Past the end value() gives an empty string, where indexing would be out of range.
        // Options that use next also step i over it, so that the value is not read as an option
        // itself.
        const QString next = args.value(i + 1);
        if (args[i] == u"--rounds"_s || args[i] == u"--pairs"_s)
            options->rounds = next.toInt(), ++i;
        else if (args[i] == u"--warmup"_s)
            options->warmup = next.toInt(), ++i;
        else if (args[i] == u"--settle-ms"_s)
            options->settleMs = next.toInt(), ++i;
        else if (args[i] == u"--cpu-seconds"_s)
            options->cpuSeconds = next.toInt(), ++i;
        else if (args[i] == u"--engine-flags"_s)
            options->engineFlags = next, ++i;
        else if (args[i] == u"--bare"_s)
            options->bareView = next, ++i;
        else if (args[i] == u"--program"_s)
            options->tessik = next, ++i;
        else if (args[i] == u"--chromium"_s)
            options->chromium = next, ++i;
        else if (args[i] == u"--no-chromium"_s)
            options->chromium.clear(), options->chromiumRefused = true;
        else if (args[i] == u"--per-process"_s)
            options->perProcess = true;
        else if (args[i] == u"--start-only"_s)
            options->startOnly = true;
        else if (args[i] == u"--tessik-env"_s)
            options->tessikEnvironment << next, ++i;
        else if (args[i] == u"--variant"_s && next.section(u':', 0, 0).size() > 0)
            options->variants << next, ++i;
        else if (args[i] == u"--only"_s)
            options->only = next.split(u',', Qt::SkipEmptyParts), ++i;
        else {
            // A --variant with no label also ends here: ":A=1" has an empty first section.
            std::fprintf(stderr,
                "usage: %s [--rounds N] [--warmup N] [--settle-ms MS] "
                "[--cpu-seconds S] [--engine-flags 'FLAGS for tessik'] [--bare PATH] "
                "[--program PATH] [--chromium PATH | --no-chromium] [--per-process] [--start-only] "
                "[--tessik-env NAME=VALUE]... [--variant LABEL:NAME=VALUE[,NAME=VALUE]...]... "
                "[--only LABEL,...]\n",
                qPrintable(QFileInfo(args.value(0)).fileName()));
            return false;
        }
    }
    // Keeps the CPU stretch from being empty: 0, or text that toInt reads as 0, becomes 1.
    options->cpuSeconds = std::max(1, options->cpuSeconds);
    return true;
}
}
