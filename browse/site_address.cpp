#include "browse/site_address.h"

#include "browse/main_window_controls.h"
#include "remote/content_server.h"
#include "remote/download.h"
#include "remote/gbk.h"
#include "remote/site_rules.h"
#include "ui/browser_pane.h"
#include "ui/ui_thread.h"

#include <future>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

static QString g_siteAddress;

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
    std::shared_future<QByteArray> bytes = promise.get_future().share();
    // Without a thread FetchSiteAddress downloads the file itself.
    if (StartWorker([address, promise = std::move(promise)]() mutable {
            promise.set_value(DownloadBytes(address));
        }))
        g_earlyDownload = EarlyDownload { address, std::move(bytes) };
}

QString DownloadSiteAddress()
{
    return SiteAddressFromText(DecodeGbk(DownloadBytes(SiteAddressFile())));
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
    if (BrowserPane* pane = MainPane())
        pane->SetAddress(g_siteAddress);
}
