/*
 * Picks a character set name for a page and decodes the bytes with it. The Content-Type header and
 * the page's meta tags go through the same scanner, which expects lower-cased text, and the first
 * name found wins. GBK names, a missing name and names Qt cannot resolve all end in DecodeGbk.
 */
#include "remote/page_text.h"

#include "remote/gbk.h"

#include <QStringDecoder>

namespace {

// A declaration is honoured only this near the top of a page, as browsers do.
constexpr qsizetype kMetaScanBytes = 4096;

bool IsCharsetNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'
        || c == ':';
}

// The value after "charset" [spaces] "=" [spaces] [quote] in lower-cased text, from position
// `from` up to `end`; empty when there is none.
QByteArray CharsetAfter(const QByteArray& lower, qsizetype from, qsizetype end)
{
    static const QByteArray kKey = QByteArrayLiteral("charset");
    for (qsizetype at = lower.indexOf(kKey, from); at >= 0 && at < end;
         at = lower.indexOf(kKey, at + 1)) {
        qsizetype i = at + kKey.size();
        while (i < end && (lower.at(i) == ' ' || lower.at(i) == '\t'))
            ++i;
        // A "charset" without "=" is passed over and the search goes on: "charset-x; charset=gbk"
        // still gives "gbk".
        if (i >= end || lower.at(i) != '=')
            continue;
        ++i;
        while (i < end
            && (lower.at(i) == ' ' || lower.at(i) == '\t' || lower.at(i) == '"'
                || lower.at(i) == '\''))
            ++i;
        const qsizetype start = i;
        // A closing quote, a semicolon or a blank is no name byte, so it ends the value.
        while (i < end && IsCharsetNameByte(lower.at(i)))
            ++i;
        if (i > start)
            return lower.mid(start, i - start);
    }
    return {};
}

QByteArray MetaCharset(const QByteArray& body)
{
    const QByteArray head = body.left(kMetaScanBytes).toLower();
    for (qsizetype tag = head.indexOf("<meta"); tag >= 0; tag = head.indexOf("<meta", tag + 1)) {
        // A tag cut off by the scan limit is searched up to the end of the head.
        qsizetype close = head.indexOf('>', tag);
        if (close < 0)
            close = head.size();
        const QByteArray name = CharsetAfter(head, tag, close);
        if (!name.isEmpty())
            return name;
    }
    return {};
}

bool IsGbkFamily(const QByteArray& name)
{
    return name == "gbk" || name == "gb2312" || name == "gb18030" || name == "x-gbk"
        || name == "cp936" || name == "windows-936" || name == "euc-cn";
}

} // namespace

QString DecodePageText(const QByteArray& body, const QByteArray& contentType)
{
    const QByteArray header = contentType.toLower();
    QByteArray name = CharsetAfter(header, 0, header.size());
    if (name.isEmpty())
        name = MetaCharset(body);
    // The mark counts only when nothing was declared, so a declared name overrides it.
    if (name.isEmpty() && body.startsWith("\xEF\xBB\xBF"))
        name = "utf-8";
    if (name.isEmpty() || IsGbkFamily(name))
        return DecodeGbk(body);
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return DecodeGbk(body);
    return decoder(body);
}
