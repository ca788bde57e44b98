#pragma once
// Splitting the content server's texts at their separators.

#include <QString>
#include <QStringList>

// Splits at every occurrence of separator, left to right, keeping empty pieces: an empty text
// gives one empty piece. An empty separator gives the whole text. Any thread.
QStringList SplitText(const QString& text, const QString& separator);
