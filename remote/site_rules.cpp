#include "remote/site_rules.h"

#include <QUrl>

using namespace Qt::StringLiterals;

// Only the ASCII blanks a text file may carry around its one line.
static QString WithoutSurroundingBlanks(const QString& text)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    qsizetype begin = 0, end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

static bool IsHttpAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

QString SiteAddressFromText(const QString& text)
{
    // A line break the file ends with would otherwise end every address built on the site's.
    const QString address = WithoutSurroundingBlanks(text);
    // Every page and search address is built on it, and the main pane goes there at once: a
    // server's text that names anything but a web site must not take the panes elsewhere.
    return IsHttpAddress(QUrl(address, QUrl::StrictMode)) ? address : QString();
}

bool IsAddressOfSite(const QString& address, const QString& siteAddress)
{
    if (siteAddress.isEmpty())
        return false;
    // Addresses as the engine reports them may carry decoded characters such as spaces.
    const QUrl site(siteAddress);
    const QUrl url(address);
    if (!IsHttpAddress(site) || !IsHttpAddress(url))
        return false;
    const QString scheme = site.scheme().toLower();
    const int defaultPort = scheme == u"https"_s ? 443 : 80;
    return url.scheme().toLower() == scheme && url.host() == site.host()
        && url.port(defaultPort) == site.port(defaultPort)
        && url.path(QUrl::FullyEncoded).startsWith(site.path(QUrl::FullyEncoded));
}

bool IsFilmPageOfSite(const QString& address, const QString& siteAddress)
{
    return address.contains(u"detail1"_s) && IsAddressOfSite(address, siteAddress);
}
