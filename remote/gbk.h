#pragma once
// GBK text: the encoding of every text the content server and the video site publish.

#include <QByteArray>
#include <QString>

// Decodes GBK (read as GB18030, its superset); invalid or truncated bytes become U+FFFD.
// Any thread.
QString DecodeGbk(const QByteArray& bytes);

// Encodes as GBK; a character GBK lacks is written in its GB18030 form, so that DecodeGbk gives
// the text back unchanged. Any thread.
QByteArray EncodeGbk(const QString& text);
