#include "ui/browser_pane.h"

#include "ui/browser_profile.h"
#include "ui/external_link.h"

#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

BrowserPane::BrowserPane(QWidget* parent)
    : QWebEngineView(parent)
{
    auto* page = new QWebEnginePage(BrowserProfile(), this);
    setPage(page);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        if (onLoadBegins)
            onLoadBegins();
    });
    connect(this, &QWebEngineView::loadFinished, this, [this] {
        if (onLoadComplete)
            onLoadComplete();
    });
    connect(page, &QWebEnginePage::newWindowRequested, this,
        [this](QWebEngineNewWindowRequest& request) { OnNewWindowRequested(request.requestedUrl()); });
}

QString BrowserPane::BlankAddress() { return u" "_s; }

QString BrowserPane::Address() const
{
    const QUrl current = url();
    if (m_written && (current == m_writtenUrl || (current.isEmpty() && m_writtenUrl.isEmpty())))
        return m_writtenAddress;
    return current.toString();
}

void BrowserPane::SetAddress(const QString& address)
{
    m_written = true;
    m_writtenAddress = address;
    m_writtenUrl = address == BlankAddress() ? QUrl(u"about:blank"_s) : QUrl(address);
    setUrl(m_writtenUrl);
}

void BrowserPane::OnNewWindowRequested(const QUrl& requested)
{
    m_linkAddress = requested.toString();
    const std::optional<bool> result = onNewWindow ? onNewWindow() : std::nullopt;
    m_linkAddress.clear();
    if (!result)
        OpenExternalLink(requested);
}
