#include "browse/site_address.h"

#include "browse/main_window_controls.h"
#include "remote/content_server.h"
#include "remote/download.h"
#include "remote/gbk.h"
#include "remote/site_rules.h"
#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/ui_thread.h"
#include "ui/window_loader.h"

#include <future>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// The site address a main window was given, as a child of that window.
class KeptSiteAddress : public QObject {
    Q_OBJECT

public:
    KeptSiteAddress(Form* window, QString address)
        : QObject(window)
        , m_address(std::move(address))
    {
    }
    QString Address() const { return m_address; }

    static KeptSiteAddress* Of(const Form* window)
    {
        return window ? window->findChild<KeptSiteAddress*>({}, Qt::FindDirectChildrenOnly)
                      : nullptr;
    }

private:
    const QString m_address;
};

// The download begun at process start, and the address it was begun for.
struct EarlyDownload {
    QString address;
    std::shared_future<QByteArray> bytes;
};
std::optional<EarlyDownload> g_earlyDownload;

QString SiteAddressFile() { return ContentServerBase() + u"/vistor/wangzhi.txt"_s; }
}

QString SiteAddress()
{
    const KeptSiteAddress* kept = KeptSiteAddress::Of(MainWindow());
    return kept ? kept->Address() : QString();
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
    const QString site = SiteAddressFromText(DecodeGbk(bytes));
    Form* window = MainWindow();
    if (!window)
        return;
    delete KeptSiteAddress::Of(window);
    new KeptSiteAddress(window, site);
    if (BrowserPane* pane = MainPane())
        pane->SetAddress(site);
}

#include "site_address.moc"
