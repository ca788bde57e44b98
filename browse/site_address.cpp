#include "browse/site_address.h"

#include "remote/content_server.h"
#include "remote/download.h"
#include "remote/gbk.h"
#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/window_loader.h"

#include <QUrl>

#include <future>
#include <optional>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

static QString g_siteAddress;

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

QString SiteAddress() { return g_siteAddress; }
void SetSiteAddress(const QString& address) { g_siteAddress = address; }

namespace {
// The download begun at process start, and the address it was begun for.
struct EarlyDownload {
    QString address;
    std::shared_future<QByteArray> bytes;
};
std::optional<EarlyDownload> g_earlyDownload;

QString SiteAddressFile() { return ContentServerBase() + u"/vistor/wangzhi.txt"_s; }
}

void StartSiteAddressDownload()
{
    const QString address = SiteAddressFile();
    std::promise<QByteArray> promise;
    g_earlyDownload = EarlyDownload { address, promise.get_future().share() };
    // Never joined: a download still under way at exit is abandoned with its thread.
    std::thread([address, promise = std::move(promise)]() mutable {
        promise.set_value(DownloadBytes(address));
    }).detach();
}

void FetchSiteAddress()
{
    const QString address = SiteAddressFile();
    const std::optional<EarlyDownload> early = std::exchange(g_earlyDownload, std::nullopt);
    // The early download is bounded by the same limits and began sooner: waiting for it never
    // takes longer than a download begun now.
    const QByteArray bytes
        = early && early->address == address ? early->bytes.get() : DownloadBytes(address);
    g_siteAddress = SiteAddressFromText(DecodeGbk(bytes));
    if (Form* window = MainWindow()) {
        if (auto* pane = window->Get<BrowserPane>(u"主WEB窗口"_s))
            pane->SetAddress(g_siteAddress);
    }
}
