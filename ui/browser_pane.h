#pragma once
// An embedded web browser addressed by text, with load and new-window events.

#include <QWebEngineView>

#include <functional>
#include <optional>

class BrowserPane : public QWebEngineView {
    Q_OBJECT
public:
    explicit BrowserPane(QWidget* parent);

    // The one-character text that unloads a pane.
    static QString BlankAddress();

    // The page shown or being loaded. A pane given an address reads back that very text until
    // it goes elsewhere, so the blank address reads back as " ".
    QString Address() const;
    // Writing an address makes the pane go there; the blank address shows an empty page.
    void SetAddress(const QString& address);
    // The address a new window would show; meaningful only inside the new-window event.
    QString LinkAddress() const { return m_linkAddress; }

    std::function<void()> onLoadBegins;
    std::function<void()> onLoadComplete;
    // false: no window opens (the handler dealt with it); no result: the pane's own handling,
    // which opens http and https links in the system browser. No engine window ever opens.
    std::function<std::optional<bool>()> onNewWindow;

private:
    void OnNewWindowRequested(const QUrl& requested);

    QString m_writtenAddress;
    QUrl m_writtenUrl;
    bool m_written = false;
    QString m_linkAddress;
};
