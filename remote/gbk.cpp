#include "remote/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString DecodeGbk(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    // Qt 6.4's ICU decoder keeps a truncated sequence at the end as pending state instead of
    // flushing it. An ASCII sentinel forces it out as U+FFFD; ASCII bytes are never swallowed.
    QByteArray terminated = bytes;
    terminated.append('\n');
    QStringDecoder decoder("GB18030");
    QString text = decoder(terminated);
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QByteArray EncodeGbk(const QString& text)
{
    QStringEncoder gbk("GBK");
    QByteArray bytes = gbk(text);
    if (!gbk.hasError() && DecodeGbk(bytes) == text)
        return bytes;

    // Slow path, one code point at a time: GBK's own form where it reads back the same (GBK's
    // 0x80 euro, for one, does not), GB18030's otherwise.
    QStringEncoder gb18030("GB18030");
    bytes.clear();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < text.size()
                                     && text.at(i + 1).isLowSurrogate())
            ? 2
            : 1;
        const QStringView codePoint = QStringView(text).mid(i, length);
        QStringEncoder one("GBK");
        QByteArray piece = one(codePoint);
        if (one.hasError() || DecodeGbk(piece) != codePoint)
            piece = gb18030(codePoint);
        bytes += piece;
        i += length;
    }
    return bytes;
}
