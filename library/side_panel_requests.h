// What the side panels ask of the program beyond the library: the main pane, which the browsing
// layer owns, is out of their reach.
#pragma once

#include <QObject>
#include <QString>

// The side panels emit; the program connects once, where it loads the main window, with that
// window as the context. UI thread.
class SidePanelRequests : public QObject {
    Q_OBJECT

public:
    // The one object the panels emit from, made on first use. UI thread.
    static SidePanelRequests& Instance();

signals:
    // A double-clicked entry: its page is to be shown in the main pane.
    void OpenInMainPane(const QString& address);
};
