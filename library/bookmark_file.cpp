// The Netscape bookmark file, written and read.
#include "library/bookmark_file.h"

#include <QStringView>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kDoctype = u"<!DOCTYPE NETSCAPE-Bookmark-file-1>";
constexpr char32_t kReplacement = 0xFFFD;

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

void AppendReference(QString& out, char32_t code) { out += u"&#"_s + QString::number(code) + u';'; }

// Markup characters as entities, controls as character references. A browser collapses blanks
// in a name and trims them: every blank but a single space between words goes as a reference.
QString EscapedText(const QString& text, bool attribute)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'&')
            out += u"&amp;"_s;
        else if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else if (c == u'"')
            out += u"&quot;"_s;
        else if (c == u'\'' && !attribute)
            out += u"&#39;"_s;
        else if (c == u' ') {
            const bool single = i > 0 && i + 1 < text.size() && !IsBlank(text.at(i - 1))
                && !IsBlank(text.at(i + 1));
            if (single || attribute)
                out += c;
            else
                AppendReference(out, c.unicode());
        } else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            AppendReference(out, c.unicode());
        else
            out += c;
    }
    return out;
}

// ASCII blanks: runs become one space, none at the ends (what a browser shows of a name).
QString CollapsedBlanks(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    bool pendingSpace = false;
    for (const QChar c : raw) {
        if (IsBlank(c)) {
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace)
            out += u' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

// The value of an ASCII digit (hexadecimal ones too when hex), or -1.
int DigitValue(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (hex && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (hex && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

void AppendCode(QString& out, char32_t code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = kReplacement;
    out += QString::fromUcs4(&code, 1);
}

// Character references (decimal, hexadecimal) and the entities exports use; anything else that
// starts with "&" stays as it stands.
QString DecodedEntities(QStringView text)
{
    static const struct {
        QStringView name;
        char16_t code;
    } kNamed[] = { { u"amp", u'&' }, { u"lt", u'<' }, { u"gt", u'>' }, { u"quot", u'"' },
        { u"apos", u'\'' }, { u"nbsp", u'\u00A0' } };
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != u'&') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == u'#') {
            qsizetype j = i + 2;
            const bool hex = j < text.size() && (text.at(j) == u'x' || text.at(j) == u'X');
            if (hex)
                ++j;
            const qsizetype digitsStart = j;
            char32_t code = 0;
            bool tooLarge = false;
            while (j < text.size()) {
                const int digit = DigitValue(text.at(j), hex);
                if (digit < 0)
                    break;
                if (!tooLarge)
                    code = code * (hex ? 16 : 10) + char32_t(digit);
                tooLarge = tooLarge || code > 0x10FFFF;
                ++j;
            }
            if (j > digitsStart) {
                AppendCode(out, tooLarge ? kReplacement : code);
                i = j < text.size() && text.at(j) == u';' ? j + 1 : j;
                continue;
            }
        } else {
            const qsizetype semicolon = text.indexOf(u';', i + 1);
            bool matched = false;
            if (semicolon > i + 1 && semicolon - i <= 6) {
                const QStringView name = text.sliced(i + 1, semicolon - i - 1);
                for (const auto& entity : kNamed) {
                    if (name == entity.name) {
                        out += QChar(entity.code);
                        i = semicolon + 1;
                        matched = true;
                        break;
                    }
                }
            }
            if (matched)
                continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// One tag: its name in upper case (empty when the "<" starts no tag), whether it closes, its
// HREF when it has one, and where the text after it begins.
struct Tag {
    QString name;
    bool closing = false;
    std::optional<QString> href;
    qsizetype end = 0;
};

Tag ReadTag(QStringView text, qsizetype open)
{
    Tag tag;
    qsizetype i = open + 1;
    if (i < text.size() && text.at(i) == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < text.size() && text.at(i).unicode() < 0x80 && text.at(i).isLetterOrNumber())
        ++i;
    tag.name = text.sliced(nameStart, i - nameStart).toString().toUpper();
    if (tag.name.isEmpty()) {
        tag.end = open + 1;
        return tag;
    }
    while (i < text.size() && text.at(i) != u'>') {
        if (IsBlank(text.at(i)) || text.at(i) == u'/') {
            ++i;
            continue;
        }
        const qsizetype attributeStart = i;
        while (i < text.size() && !IsBlank(text.at(i)) && text.at(i) != u'=' && text.at(i) != u'>'
            && text.at(i) != u'/')
            ++i;
        const QStringView attribute = text.sliced(attributeStart, i - attributeStart);
        while (i < text.size() && IsBlank(text.at(i)))
            ++i;
        QStringView value;
        if (i < text.size() && text.at(i) == u'=') {
            ++i;
            while (i < text.size() && IsBlank(text.at(i)))
                ++i;
            if (i < text.size() && (text.at(i) == u'"' || text.at(i) == u'\'')) {
                const QChar quote = text.at(i);
                const qsizetype close = text.indexOf(quote, i + 1);
                const qsizetype valueEnd = close < 0 ? text.size() : close;
                value = text.sliced(i + 1, valueEnd - i - 1);
                i = close < 0 ? text.size() : close + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < text.size() && !IsBlank(text.at(i)) && text.at(i) != u'>')
                    ++i;
                value = text.sliced(valueStart, i - valueStart);
            }
        }
        if (!tag.href && attribute.compare(u"HREF", Qt::CaseInsensitive) == 0)
            tag.href = DecodedEntities(value).trimmed();
    }
    tag.end = i < text.size() ? i + 1 : text.size();
    return tag;
}

qsizetype SkipComment(QStringView text, qsizetype open)
{
    const qsizetype close = text.indexOf(u"-->", open + 4);
    return close < 0 ? text.size() : close + 3;
}

} // namespace

QByteArray BookmarkFileText(const QList<Bookmark>& bookmarks, const QString& folder)
{
    QString text = u"<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                   "<!-- This is an automatically generated file.\n"
                   "     It will be read and overwritten.\n"
                   "     DO NOT EDIT! -->\n"
                   "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                   "<TITLE>Bookmarks</TITLE>\n"
                   "<H1>Bookmarks</H1>\n"
                   "<DL><p>\n"_s;
    text += u"    <DT><H3>"_s + EscapedText(folder, false) + u"</H3>\n    <DL><p>\n"_s;
    for (const Bookmark& bookmark : bookmarks)
        text += u"        <DT><A HREF=\""_s + EscapedText(bookmark.address, true) + u"\">"_s
            + EscapedText(bookmark.name, false) + u"</A>\n"_s;
    text += u"    </DL><p>\n</DL><p>\n"_s;
    return text.toUtf8();
}

std::optional<QList<Bookmark>> ReadBookmarkFile(const QByteArray& bytes)
{
    const QString decoded = QString::fromUtf8(bytes);
    QStringView text(decoded);
    if (text.startsWith(u'\uFEFF'))
        text = text.sliced(1);
    qsizetype start = 0;
    while (start < text.size() && IsBlank(text.at(start)))
        ++start;
    if (!text.sliced(start).startsWith(kDoctype, Qt::CaseInsensitive))
        return std::nullopt;

    QList<Bookmark> links;
    qsizetype i = start + kDoctype.size();
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'<', i);
        if (open < 0)
            break;
        if (text.sliced(open).startsWith(u"<!--")) {
            i = SkipComment(text, open);
            continue;
        }
        const Tag tag = ReadTag(text, open);
        i = tag.end;
        if (tag.name != u"A"_s || tag.closing)
            continue;
        // The name runs to the next tag, which is the link's end in every export.
        qsizetype nameEnd = text.indexOf(u'<', i);
        if (nameEnd < 0)
            nameEnd = text.size();
        links.append({ DecodedEntities(CollapsedBlanks(text.sliced(i, nameEnd - i))),
            tag.href.value_or(QString()) });
        i = nameEnd;
    }
    return links;
}
