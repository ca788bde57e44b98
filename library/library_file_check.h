// Checking the library file at start, before anything else touches it: a damaged file is never
// written, a later version's or an unwritable one is used read-only, an older one is upgraded.
#pragma once

#include <QString>

// What the check found.
struct LibraryFileCheck {
    // False when the file must not be used at all (not a database, damaged).
    bool usable = false;
    // True when the file may be read but never written (a later version's, or one the user may
    // not write).
    bool readOnly = false;
    // Why it is unusable or read-only, or that its upgrade failed: one line for standard error.
    QString problem;
};

// Checks file with SQLite's quick_check and, when sound, runs the missing upgrade steps
// (library_upgrade.h) in one transaction. A file that fails the check is left exactly as it is.
// Once at start, before any library operation; blocks on disk I/O (the check reads the whole file)
// and up to the busy time-out.
LibraryFileCheck CheckLibraryFile(const QString& file);
