// The benchmark's command line.
#pragma once

#include <QString>
#include <QStringList>

namespace StartupBench {
struct Options {
    int rounds = 5;
    int warmup = 1;
    int settleMs = 3000;
    int cpuSeconds = 10;
    QString engineFlags; // more Chromium flags for tessik only, for trying remedies
    bool perProcess = false;
    QStringList tessikEnvironment; // NAME=VALUE for tessik only, for trying remedies
    QString bareView; // the bare view program
    QString tessik;
    QString chromium; // empty: not installed, or not asked for
    bool chromiumRefused = false; // --no-chromium
};

// Reads the arguments (the program's name first) over the built-in defaults; prints the usage and
// returns false on an unknown one.
bool ParseOptions(const QStringList& args, Options* options);
}
