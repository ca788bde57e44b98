// The title of a film page.
#include "library/page_title.h"

#include "remote/download.h"
#include "remote/page_text.h"
#include "remote/title_text.h"

using namespace Qt::StringLiterals;

QString CutTitle(const QString& page)
{
    constexpr qsizetype kOpenTagLength = 7; // "<title>"
    const auto position = [&](const QString& tag) {
        const qsizetype index = page.indexOf(tag); // case-sensitive
        return index < 0 ? qsizetype(-1) : index + 1;
    };
    const qsizetype p1 = position(u"<title>"_s);
    const qsizetype p2 = position(u"</title>"_s);
    const qsizetype n = p2 - p1 - kOpenTagLength;
    if (n <= 0)
        return {};
    // 1-based start p1 + 7 is 0-based p1 + 6; with p1 = -1 that is index 5, never negative.
    return page.mid(p1 + kOpenTagLength - 1, n);
}

QString PageTitleAt(const QString& address)
{
    DownloadLimits limits;
    limits.maxBytes = kPageMaxBytes;
    const DownloadResult page = Download(address, limits);
    if (!page.ok)
        return {};
    return NameFromTitle(CutTitle(DecodePageText(page.body, page.contentType)));
}
