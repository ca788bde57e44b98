#pragma once
// The settings the program runs with: the waits, clocks, program directory and content server
// it reads, and the build's contact address and version, one object whose defaults are the
// program's own (main() puts the build's values) and which tests replace with theirs.

#include <QString>

#include <chrono>

struct HintWaits {
    std::chrono::milliseconds first { 2000 };
    std::chrono::milliseconds jitter { 100 };
    std::chrono::milliseconds hint { 10000 };
};

// The numbers that decide what of a film's position is kept and where the film continues.
struct ResumeRules {
    double rewindSeconds = 5; // a few seconds again, to pick up the thread
    double minimumSeconds = 30; // a film only started begins afresh
    double endMarginSeconds = 30; // so does one seen to its credits
    std::chrono::milliseconds writeInterval { 10000 };
    std::chrono::milliseconds noticeTime { 3000 };
    int keptAddresses = 1000;
};

// What becomes of the news and TV pages while another tab shows. They load afresh on every visit
// either way; a page kept alive comes back in its renderer, a discarded one starts a new renderer
// first and shows its last picture meanwhile.
struct HiddenPageRule {
    enum class Kind {
        Discard, // after `after` hidden (zero: as soon as it is hidden)
        Freeze, // the renderer stays, its timers and tasks stopped
        Keep, // the renderer stays and runs
        DiscardUnderPressure, // kept while the system has memory to spare, checked every `after`
    };
    // Discarded as hidden: its last picture is on screen about as soon as a kept page is (21 ms
    // against 18), painted before the page comes back, while the two kept renderers would cost
    // about 34 MB, an eighth of the program (bench_tab_revisit, bench_startup).
    Kind kind = Kind::Discard;
    std::chrono::milliseconds after { 0 };
    // DiscardUnderPressure: the share of the system's memory still available below which
    // hidden pages go.
    double pressureAvailableShare = 0.10;
};

struct RuntimeSettings {
    // Where the data files stand; empty: the program file's directory.
    QString programDirectory;
    // What the program was built as: main() puts the build's values here before anything else
    // runs; a test process has none until it puts its own. The content server's base address
    // (scheme and host[:port], no trailing "/"), the rights statement's contact address and the
    // program's version.
    QString contentServer;
    QString contactAddress;
    QString version;
    // How long each announcement and tip shows.
    std::chrono::milliseconds entryShowTime { 10000 };
    // The hint thread's waits while the play pane shows.
    HintWaits hintWaits;
    // Two deaths of a page's process closer than this stop the reloading (zero: every death
    // reloads). Long enough that a page which dies while loading, or right after, counts as dying
    // again; short enough that a page which played for a while gets its one reload each time.
    std::chrono::milliseconds pageDeathWindow { 30000 };
    // How long a statement waits for another connection's lock before it fails.
    std::chrono::milliseconds busyTimeout { 3000 };
    // A docked side panel's 1-ms tick rests once the panel has stayed in place for this many
    // ticks, until one of the two windows moves.
    int panelStillTicksBeforeRest = 500;
    ResumeRules resumeRules;
    HiddenPageRule hiddenPages;
};

// The settings in force. Any thread.
RuntimeSettings CurrentRuntimeSettings();
// Puts them all in one call: main() the build's values, tests their own (SetRuntimeSettings({})
// gives back the empty start). Any thread, before the work that reads them begins.
void SetRuntimeSettings(const RuntimeSettings& settings);
