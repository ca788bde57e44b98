#include "ui/external_link.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

static std::function<void(const QUrl&)>& Opener()
{
    static std::function<void(const QUrl&)> opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

bool OpenExternalLink(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
        return false;
    Opener()(address);
    return true;
}

void SetExternalLinkOpener(std::function<void(const QUrl&)> opener) { Opener() = std::move(opener); }
