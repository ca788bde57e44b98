/*
 * Strips control and reordering characters from titles and caps their length. CleanTitle works on
 * UTF-16 and TitleNeedsCleaning makes the same test on UTF-8 bytes, so a change to the removed
 * ranges or to the counting must be made in both.
 */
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
    // A code point takes at most two UTF-16 units, so 512 units hold the longest result.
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
        // Removed characters never get here, so they use up none of the limit.
        ++characters;
    }
    return clean;
}

bool TitleNeedsCleaning(QByteArrayView utf8)
{
    // Reads past the end give 0, which fits no range below, so a truncated sequence needs no check
    // of its own.
    const auto byte = [&](qsizetype i) { return i < utf8.size() ? uchar(utf8[i]) : uchar(0); };
    qsizetype characters = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const uchar b = byte(i);
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F)
            return true;
        if (b == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) // C1
            return true;
        if (b == 0xE2 && byte(i + 1) == 0x80 && byte(i + 2) >= 0xAA && byte(i + 2) <= 0xAE)
            return true; // U+202A to U+202E
        if (b == 0xE2 && byte(i + 1) == 0x81 && byte(i + 2) >= 0xA6 && byte(i + 2) <= 0xA9)
            return true; // U+2066 to U+2069
        // Every byte but a continuation byte starts a character.
        if ((b & 0xC0) != 0x80 && ++characters > kTitleMaxCharacters)
            return true;
    }
    return false;
}

QString NameFromTitle(const QString& title)
{
    QString name = CleanTitle(title);
    // Trimming serves the test only: the name keeps its surrounding blanks.
    return name.trimmed().isEmpty() ? QString() : name;
}
