#pragma once
// Page bytes to text by the character set the page declares.

#include <QByteArray>
#include <QString>

// Decodes by the Content-Type charset, else a <meta> charset near the top of the page, else a
// UTF-8 byte-order mark; GBK (as GB18030) when none is declared or the name is unknown.
// Any thread.
QString DecodePageText(const QByteArray& body, const QByteArray& contentType);
