#pragma once
// Fonts of the window definitions, with fallbacks to the CJK faces Debian ships.

#include <QColor>
#include <QFont>
#include <QStringList>

// "face size weight": the size is the glyph height in pixels; "default" is the interface font.
QFont FontFromWords(const QStringList& words);
QFont DefaultInterfaceFont();
// "#RRGGBB"; an invalid colour for anything else.
QColor ColourFromText(const QString& text);
