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
    bool startOnly = false; // each run ends once the home page has loaded: start-up figures only
    QStringList tessikEnvironment; // NAME=VALUE for tessik only, for trying remedies
    // LABEL:NAME=VALUE[,NAME=VALUE…]: one more tessik run a round, with that environment, for
    // measuring what one part of the program costs beside tessik as it is.
    QStringList variants;
    QStringList only; // the labels of the programs to run; empty: all
    QString bareView; // the bare view program
    QString tessik;
    QString chromium; // empty: not installed, or not asked for
    bool chromiumRefused = false; // --no-chromium
};

// Reads the arguments (the program's name first) over the built-in defaults; prints the usage and
// returns false on an unknown one.
bool ParseOptions(const QStringList& args, Options* options);
}
