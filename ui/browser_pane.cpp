#include "ui/browser_pane.h"

#include "ui/browser_profile.h"
#include "ui/external_link.h"
#include "ui/freed_memory.h"
#include "ui/fullscreen.h"
#include "ui/notice_pages.h"
#include "ui/page_recovery.h"
#include "ui/page_zoom.h"
#include "ui/startup_trace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

BrowserPane::BrowserPane(QWidget* parent)
    : QWebEngineView(parent)
{
    QWebEnginePage* page = NewBrowserPage(this, [this](const QUrl& address, bool mainFrame) {
        return OnNavigationRequest(address, mainFrame);
    });
    setPage(page);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        TracePane("load started");
        ++m_loadsBegun;
        if (m_noticeLoading)
            return;
        m_noticeShown = false;
        if (onLoadBegins)
            onLoadBegins();
    });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        TracePane("load finished");
        if (m_noticeLoading) {
            m_noticeLoading = false;
            m_noticeShown = true;
            return;
        }
        m_lastLoadSucceeded = ok;
        if (onLoadComplete)
            onLoadComplete();
        ReturnFreedMemorySoon();
    });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            OnLoadFailed(info);
    });
    connect(page, &QWebEnginePage::newWindowRequested, this,
        [this](QWebEngineNewWindowRequest& request) {
            // A window no click of the user's asked for (a script on load, on a timer, the
            // second of several from one click) opens nothing, neither here nor outside.
            if (request.isUserInitiated())
                OnNewWindowRequested(request.requestedUrl());
        });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status) {
            // Not from inside the engine's own report of the death.
            if (status != QWebEnginePage::NormalTerminationStatus)
                QTimer::singleShot(0, this, &BrowserPane::OnPageDied);
        });
    // A screen reader names the pane by its page. A page's title can be anything; only its start
    // is worth saying.
    constexpr qsizetype kMaxSpokenTitle = 512;
    connect(this, &QWebEngineView::titleChanged, this,
        [this](const QString& title) { setAccessibleName(title.left(kMaxSpokenTitle)); });
    AllowFullscreen(this);
    AllowPageZoom(this);
    TraceStartup("pane made");
}

void BrowserPane::TracePane(const char* step) const
{
    if (StartupTraced())
        TraceStartup(qPrintable(objectName() + u' ' + QLatin1StringView(step)));
}

QString BrowserPane::BlankAddress() { return u" "_s; }

QString BrowserPane::Address() const
{
    if (m_deferred)
        return m_writtenAddress;
    const QUrl current = url();
    // Until the engine has taken up the new address it may still report the page before it.
    if (m_awaitingNavigation && current == m_urlBeforeWrite && current != m_writtenUrl)
        return m_writtenAddress;
    m_awaitingNavigation = false;
    if (m_written && (current == m_writtenUrl || (current.isEmpty() && m_writtenUrl.isEmpty())))
        return m_writtenAddress;
    // Encoded as the engine requested it: a decoded form ("%20" read back as a space) names
    // another address, which a download refuses and a later write would not reach.
    return current.toString(QUrl::FullyEncoded);
}

QString BrowserPane::LoadingAddress() const
{
    if (m_written && m_loadingUrl == m_writtenUrl)
        return m_writtenAddress;
    return m_loadingUrl.toString();
}

bool BrowserPane::OnNavigationRequest(const QUrl& address, bool mainFrame)
{
    // Our notice page is given to the engine as a data address.
    const bool allowed
        = MayOpenInPane(address) || (mainFrame && m_noticeLoading && address.scheme() == u"data"_s);
    if (allowed && mainFrame)
        m_loadingUrl = address;
    return allowed;
}

void BrowserPane::SetAddress(const QString& address)
{
    Write(address);
    // Going to a blank page would start a renderer for it.
    if (address == BlankAddress() && !m_navigated && !isVisible())
        m_deferred = true;
    else
        Navigate();
}

void BrowserPane::SetAddressWhenShown(const QString& address)
{
    Write(address);
    if (isVisible())
        Navigate();
    else
        m_deferred = true;
}

void BrowserPane::showEvent(QShowEvent* event)
{
    QWebEngineView::showEvent(event);
    if (m_deferred)
        Navigate();
}

void BrowserPane::Write(const QString& address)
{
    m_noticeLoading = false;
    m_written = true;
    m_writtenAddress = address;
    m_writtenUrl = address == BlankAddress() ? QUrl(u"about:blank"_s) : QUrl(address);
}

void BrowserPane::Navigate()
{
    m_deferred = false;
    m_navigated = true;
    m_urlBeforeWrite = url();
    m_awaitingNavigation = true;
    m_loadingUrl = m_writtenUrl;
    TracePane("navigates");
    setUrl(m_writtenUrl);
}

void BrowserPane::OnNewWindowRequested(const QUrl& requested)
{
    m_linkAddress = requested.toString(QUrl::FullyEncoded);
    const std::optional<bool> result = onNewWindow ? onNewWindow() : std::nullopt;
    m_linkAddress.clear();
    if (!result)
        OpenExternalLink(requested);
}

void BrowserPane::OnPageDied()
{
    const auto now = std::chrono::steady_clock::now();
    const AfterPageDeath step = NextStepAfterPageDeath(m_lastPageDeath, now, PageDeathWindow());
    m_lastPageDeath = now;
    if (step == AfterPageDeath::Reload && !m_noticeShown) {
        page()->triggerAction(QWebEnginePage::Reload);
        return;
    }
    // The notice stands on the dead page's address, so the pane still reads what was written.
    const QUrl last = url();
    m_noticeLoading = true;
    page()->setHtml(PageStoppedNotice(last), last);
}

void BrowserPane::OnLoadFailed(const QWebEngineLoadingInfo& info)
{
    const QUrl address = info.url();
    // A site's own error pages (an HTTP status with a page) are the site's to show; local pages
    // and the program's own are no site.
    if (!IsWebAddress(address) || info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return;
    const QString notice = info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain
        ? UntrustedCertificateNotice(address)
        : SiteUnreachableNotice(address);
    // The engine has put its own error page in place, at the failed address and in the pane's
    // history; ours is written over it once the engine's report has returned. So Back leaves it,
    // Reload tries the address again, and nothing of the engine's English page stays. A later
    // load, or a page that is not the engine's error page, is never written over.
    const int loadsBegun = m_loadsBegun;
    const QString script
        = u"if (location.protocol === 'chrome-error:') {"
          " document.open(); document.write(%1[0]); document.close(); }"_s.arg(QString::fromUtf8(
              QJsonDocument(QJsonArray { notice }).toJson(QJsonDocument::Compact)));
    QTimer::singleShot(0, this, [this, loadsBegun, script] {
        if (m_loadsBegun == loadsBegun)
            page()->runJavaScript(script);
    });
}
