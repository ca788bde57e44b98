/*
 * Wraps QString::split, which would cut between characters at an empty separator.
 */
#include "remote/text_split.h"

QStringList SplitText(const QString& text, const QString& separator)
{
    if (separator.isEmpty())
        return { text };
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}
