#pragma once
// A page title made safe to show and to pass on: the name under which pages are listed and
// announced.

#include <QByteArrayView>
#include <QString>

// The longest name a title gives, in characters (code points).
inline constexpr qsizetype kTitleMaxCharacters = 256;

// The title without control characters (C0 but tab, line feed and carriage return; DEL; C1) and
// without the bidirectional embedding, override and isolate characters (U+202A to U+202E,
// U+2066 to U+2069), which would show the rest of the text reordered; then cut to
// kTitleMaxCharacters, never inside a surrogate pair. Everything else stays as it stands, line
// breaks and markup included. Applying it twice changes nothing more. Pure; any thread.
QString CleanTitle(const QString& title);

// Whether CleanTitle would change the title whose UTF-8 bytes these are: a scan of the bytes with
// no copy, for looking through many stored names where nearly all are clean. Pure; any thread.
bool TitleNeedsCleaning(QByteArrayView utf8);

// The name a title gives a page: CleanTitle, or empty when nothing but white space is left, for a
// blank name can be neither seen nor found again. Pure; any thread.
QString NameFromTitle(const QString& title);
