// What one run of one program measured.
#pragma once

#include "cpu_share.h"
#include "not_measured.h"

#include <QList>
#include <QMap>
#include <QString>

#include <utility>

namespace StartupBench {
struct Sample {
    double mapped = kNone;
    double loaded = kNone;
    double lastPicture = kNone;
    double navigation = kNone; // the home page asked for
    double siteAsked = kNone; // tessik: the site address asked for
    double pssMb = kNone;
    double privateMb = kNone;
    double ownPagesMb = kNone;
    int processes = 0;
    // The program process's resident MB by mapping, once start-up has settled.
    QMap<QString, double> programResident;
    CpuShare idle;
    double pssLateMb = kNone; // tessik: after the tab tour; bare: at the same point of its run
    double privateLateMb = kNone;
    double ownPagesLateMb = kNone;
    int processesLate = 0;
    CpuShare panels;
    int panelsMapped = 0;
    CpuShare film; // tessik: the film playing in the play pane
    bool filmPlaying = false; // its clip was asked for
    QString compositing; // tessik: what it said it chose
    bool toured = false; // the news tab's page was asked for: the clicks landed
    QString own; // what the program printed about itself
    // The steps the program wrote on standard error ("tessik: startup <ms> <step>"), in the order
    // written, as milliseconds on this run's clock.
    QList<std::pair<QString, double>> steps;
};
}
