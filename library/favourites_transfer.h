// The favourites to and from a bookmark file: what an export writes and what an import adds.
#pragma once

#include "library/bookmark_file.h"

#include <QList>
#include <QString>

// The favourites an export writes.
struct FavouritesForExport {
    // False when the library could not be read; problem says why.
    bool ok = false;
    QString problem;
    // The favourites with an http or https address, in the favourites list's order, each under
    // the name the panel shows (CleanTitle).
    QList<Bookmark> bookmarks;
    // Rows left out: an address that is empty or not http/https opens nothing in a browser.
    int leftOut = 0;
};

// Reads 我的收藏 of the library file. Any thread; blocks up to the busy time-out while another
// program writes the file.
FavouritesForExport ReadFavouritesForExport(const QString& libraryFile);

// What an import did, link by link.
struct FavouritesImport {
    // False when nothing could be added (the library could not be opened, read or written); no
    // row was added then, and problem says why.
    bool ok = false;
    QString problem;
    int added = 0;
    // A favourite of the same name or address was there already (or came earlier in the file).
    int alreadyFavourites = 0;
    // Not a film page of the site (see IsFilmPageOfSite), or no address at all.
    int notFilmPages = 0;
    // A film page whose link has no name (nothing but blanks and controls once cleaned): a
    // favourite is never stored without one.
    int nameless = 0;
};

// Adds to 我的收藏, in the links' order, each link that is a film page of the site and not yet a
// favourite, by name (cleaned as a page title is, NameFromTitle, and compared with the names
// favourites are shown under) or address: all of them in one write transaction, so another program
// working on the same file (a running Tessik) never sees half an import and loses no row of its
// own. A site address that is empty adds nothing and fails. Any thread; blocks up to the busy
// time-out while another program writes the file.
FavouritesImport ImportFavourites(
    const QString& libraryFile, const QList<Bookmark>& links, const QString& siteAddress);
