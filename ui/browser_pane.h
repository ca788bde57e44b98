#pragma once
// An embedded web browser addressed by text, with load and new-window events. Its accessible
// name is its page's title.

#include <QWebEngineView>

#include <chrono>
#include <functional>
#include <optional>

class QWebEngineLoadingInfo;

class BrowserPane : public QWebEngineView {
    Q_OBJECT
public:
    explicit BrowserPane(QWidget* parent);

    // The one-character text that unloads a pane.
    static QString BlankAddress();

    // The page shown or being loaded. A pane given an address reads back that very text until
    // it goes elsewhere, so the blank address reads back as " "; any other page reads as the
    // engine requested it, percent-escapes kept.
    QString Address() const;
    // The address of the page being loaded, once a load has begun: the last navigation of the
    // page itself that the pane let go ahead (a link, a script, a redirect, a history move or an
    // address written to it), when the engine's own address may still be the page before.
    QString LoadingAddress() const;
    // Writing an address makes the pane go there; the blank address shows an empty page. A
    // hidden pane that has never had a page only notes the blank address: it shows none already.
    void SetAddress(const QString& address);
    // Like SetAddress, but a hidden pane goes there only once it is shown, and reads the address
    // back meanwhile: a page nobody sees yet costs no renderer.
    void SetAddressWhenShown(const QString& address);
    // The address a new window would show, percent-escapes kept; meaningful only inside the
    // new-window event.
    QString LinkAddress() const { return m_linkAddress; }

    // Whether the last load that completed showed its page: false for a page the engine could not
    // load (connection refused, name not found, certificate refused, stopped midway).
    bool LastLoadSucceeded() const { return m_lastLoadSucceeded; }

    std::function<void()> onLoadBegins;
    std::function<void()> onLoadComplete;
    // Asked only for windows the user asked for by a click or a key; windows a page opens on its
    // own open nothing. false: no window opens (the handler dealt with it); no result: the pane's
    // own handling, which opens http and https links in the system browser. No engine window
    // ever opens.
    std::function<std::optional<bool>()> onNewWindow;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One step of the pane's pages on the start-up timeline, under its control name.
    void TracePane(const char* step) const;
    void Write(const QString& address);
    void Navigate();
    // Lets the page go only to addresses a pane may show; nothing refused is handed elsewhere.
    bool OnNavigationRequest(const QUrl& address, bool mainFrame);
    void OnNewWindowRequested(const QUrl& requested);
    // The page's process died: load it again, or show our notice when it died just before.
    void OnPageDied();
    // A site that could not be reached or whose certificate is not trusted: our notice in place
    // of the engine's error page.
    void OnLoadFailed(const QWebEngineLoadingInfo& info);

    QString m_writtenAddress;
    QUrl m_writtenUrl;
    bool m_written = false;
    // Written, but not gone to until the pane is shown.
    bool m_deferred = false;
    bool m_navigated = false;
    QUrl m_urlBeforeWrite;
    mutable bool m_awaitingNavigation = false;
    QUrl m_loadingUrl;
    QString m_linkAddress;
    // Loads begun so far, so a notice for a failed load never lands on a later one.
    int m_loadsBegun = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastPageDeath;
    // Our own notice page is loading or shown: its loads are not the site's, and the pane's
    // load events stay quiet for them.
    bool m_noticeLoading = false;
    bool m_noticeShown = false;
    bool m_lastLoadSucceeded = false;
};
