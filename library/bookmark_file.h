// The bookmark file every browser exports and imports (the Netscape bookmark file): writing one
// from the favourites, reading the links of any browser's. No widgets, no database.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One link of a bookmark file: the name shown and the address it opens.
struct Bookmark {
    QString name;
    QString address;
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

// The largest bookmark file read: far beyond any browser's export, and a bound on memory.
inline constexpr qint64 kBookmarkFileMaxBytes = 64 * 1024 * 1024;

// A bookmark file (UTF-8) holding the bookmarks in file order inside one folder named folder.
// Names and addresses are escaped so that any text comes back exactly from
// ReadBookmarkFile, line breaks and runs of spaces included. Pure.
QByteArray BookmarkFileText(const QList<Bookmark>& bookmarks, const QString& folder);

// Every link of a bookmark file, in file order, whatever folder holds it: its HREF and its text,
// with entities and character references decoded and the text's blanks collapsed as a browser
// shows them. Folders, separators, descriptions and the other attributes (ADD_DATE, ICON, …) are
// passed over; a link without HREF is kept with an empty address. nullopt when the bytes are not
// a bookmark file (no "<!DOCTYPE NETSCAPE-Bookmark-file-1>" at the start). Pure.
std::optional<QList<Bookmark>> ReadBookmarkFile(const QByteArray& bytes);
