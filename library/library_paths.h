// Where the library file lies: beside the program when that copy is the user's own to write (a
// folder install, the build tree), otherwise in the user's data folder.
#pragma once

#include <QString>

// The library file a run works on, chosen once at start.
struct LibraryPlace {
    // The file: the one beside the program, or the per-user one.
    QString file;
    // False when the file may not be opened (it or its folder belongs to another user, or it could
    // not be made): every library operation then finds no library.
    bool usable = false;
    // Why it is not usable, for one line on standard error.
    QString problem;
};

// The user's data folder, where a per-user library lives (~/.local/share/tessik with the
// application name "tessik"). Any thread once the application object exists.
QString UserLibraryDirectory();

// Chooses the library: programDirectory/sddc.cee when the user owns it and its folder and may
// write both by their permissions (so root still leaves a package's shipped file alone);
// otherwise userDirectory/sddc.cee, made once from the shipped file when missing and never
// replaced. A per-user folder or file of another user is refused. UI thread, at start; blocks on
// disk I/O.
LibraryPlace ChooseLibraryFile(const QString& programDirectory, const QString& userDirectory);

// Makes place the library of this run. Once at start, before any library operation.
void UseLibraryPlace(const LibraryPlace& place);

// The library file to open: the one chosen at start, empty when it is not usable; before any
// choice, the program directory + "/sddc.cee", built anew on every call so a test's program
// directory applies at once. Any thread.
QString LibraryFilePath();

// True when path exists and belongs to the user running the program. Any thread.
bool OwnedByUser(const QString& path);
