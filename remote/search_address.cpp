#include "remote/search_address.h"

#include "remote/gbk.h"

using namespace Qt::StringLiterals;

QString SearchAddress(const QString& siteAddress, const QString& word)
{
    // Unreserved characters stay; every other byte, space and "%&#+" included, is escaped.
    const QByteArray encoded = EncodeGbk(word).toPercentEncoding();
    return siteAddress + u"search.asp?searchword="_s + QString::fromLatin1(encoded);
}
