/*
 * Sorts addresses by kind and hands web addresses to a replaceable opener, at first the system's;
 * a local page may show in a pane but is never handed on.
 */
#include "ui/external_link.h"

#include "ui/program_directory.h"

#include <QDesktopServices>
#include <QDir>

using namespace Qt::StringLiterals;

static std::function<void(const QUrl&)>& Opener()
{
    static std::function<void(const QUrl&)> opener
        = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

bool IsWebAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty()
        && (scheme == u"http"_s || scheme == u"https"_s);
}

static bool IsOwnLocalPage(const QUrl& address)
{
    if (!address.isLocalFile() || !address.host().isEmpty())
        return false;
    // The closing slash keeps a sibling such as "tv2" from matching.
    const QString pages = QDir::cleanPath(ProgramDirectory() + u"/tv"_s) + u'/';
    // cleanPath resolves ".." before the comparison, so "tv/../x" does not count as lying under
    // tv.
    return QDir::cleanPath(address.toLocalFile()).startsWith(pages);
}

bool MayOpenInPane(const QUrl& address)
{
    // about:blank is what the blank address unloads a pane to.
    return IsWebAddress(address) || IsOwnLocalPage(address) || address == QUrl(u"about:blank"_s);
}

bool OpenExternalLink(const QUrl& address)
{
    if (!IsWebAddress(address))
        return false;
    Opener()(address);
    return true;
}

void SetExternalLinkOpener(std::function<void(const QUrl&)> opener)
{
    Opener() = std::move(opener);
}
