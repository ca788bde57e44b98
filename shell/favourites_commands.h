#pragma once
// The favourites to and from a browser's bookmark file, from the command line; safe while the
// program runs on the same library.

#include <QString>

// Writes the favourites of this user's library to file as a bookmark file (replacing the file
// whole, never leaving half of one) and says on standard output how many; a failure says why on
// standard error. Returns the exit code: 0 written, 1 failed. After SetProgramIdentity; UI
// thread; blocks on disk I/O and, while a running program writes the library, up to the busy
// time-out.
int ExportFavouritesCommand(const QString& file);

// Adds the site's film pages of the bookmark file that are not favourites yet, in one write to
// the library, and says on standard output how many it added and skipped and why; a running
// program of this user on the same library is then told to show them. The site address is
// downloaded from the content server first: without it no link can be told to be the site's, so
// nothing is added and the import fails. Returns the exit code: 0 done (also when nothing was
// new), 1 failed with nothing added. After SetProgramIdentity; UI thread; blocks on disk I/O,
// the download time-outs and the busy time-out.
int ImportFavouritesCommand(const QString& file);
