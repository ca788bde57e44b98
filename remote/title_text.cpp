#include "remote/title_text.h"

namespace {

bool IsRemoved(char16_t c)
{
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\r';
    if (c >= 0x7F && c <= 0x9F)
        return true;
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString CleanTitle(const QString& title)
{
    QString clean;
    clean.reserve(qMin(title.size(), 2 * kTitleMaxCharacters));
    qsizetype characters = 0;
    for (qsizetype i = 0; i < title.size() && characters < kTitleMaxCharacters; ++i) {
        const char16_t c = title.at(i).unicode();
        if (IsRemoved(c))
            continue;
        clean.append(QChar(c));
        // A pair is one character and is kept whole.
        if (QChar::isHighSurrogate(c) && i + 1 < title.size()
            && QChar::isLowSurrogate(title.at(i + 1).unicode()))
            clean.append(title.at(++i));
        ++characters;
    }
    return clean;
}

QString NameFromTitle(const QString& title)
{
    QString name = CleanTitle(title);
    return name.trimmed().isEmpty() ? QString() : name;
}
