// Where the library file lies: beside the program when that copy is the user's own to write (a
// folder install, the build tree), otherwise in the user's data folder.
#pragma once

#include <QString>

// The library file a run works on, chosen once at start.
struct LibraryPlace {
    // The file: the one beside the program, or the per-user one.
    QString file;
    // False when the file may not be opened (it or its folder belongs to another user, it could
    // not be made, it is damaged): every library operation then finds no library.
    bool usable = false;
    // True when the file is read but never written (a later version's, or one the user may not
    // write): the lists show, every write fails.
    bool readOnly = false;
    // Why it is not usable or read-only, for one line on standard error; empty when all is well.
    QString problem;
};

// The pristine template beside the program that a new user's library is copied from; no one
// writes it, and it is never anyone's library.
QString LibraryTemplateFile(const QString& programDirectory);

// The user's data folder, where a per-user library lives (~/.local/share/tessik with the
// application name "tessik"). Any thread once the application object exists.
QString UserLibraryDirectory();

// Chooses the library: programDirectory/sddc.cee when the user owns it and its folder and may
// write both by their permissions (so root still leaves a package's shipped file alone);
// otherwise userDirectory/sddc.cee, made from the template (never from a library in use) when
// missing or empty, and never replaced otherwise. A per-user folder or file of another user is
// refused. The file chosen is then checked and upgraded (library_file_check.h) before anything else
// touches it. UI thread, at start; blocks on disk I/O and up to the busy time-out.
LibraryPlace ChooseLibraryFile(const QString& programDirectory, const QString& userDirectory);

// Makes place the library of this run. Once at start, before any library operation.
void UseLibraryPlace(const LibraryPlace& place);

// What the program does at start: ChooseLibraryFile, UseLibraryPlace, one line on standard
// error when the library is not usable or only read, and, once the event loop runs, a worker that
// looks the favourites' names up ahead (LookUpUncleanNamesAhead). UI thread, once, before any
// library operation; blocks as ChooseLibraryFile does.
LibraryPlace StartLibrary(const QString& programDirectory, const QString& userDirectory);

// The library file to open: the one chosen at start, empty when it is not usable; before any
// choice, the program directory + "/sddc.cee", built anew on every call so a test's program
// directory applies at once. Any thread.
QString LibraryFilePath();

// True when path is the library of this run and that is used read-only. Any thread.
bool LibraryUsedReadOnly(const QString& path);

// True when path exists and belongs to the user running the program. Any thread.
bool OwnedByUser(const QString& path);

// Why this user's program may not keep files in folder: it, or the nearest folder above it that
// exists, is not a folder of the user's own (one reached through a link into another user's
// folder is theirs). Empty when it may. Any thread; blocks on disk I/O.
QString WhyFolderNotOwn(const QString& folder);
