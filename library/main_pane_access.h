// What the library asks of the main window's main pane, which the browsing layer owns: the
// program gives it once at start-up.
#pragma once

#include <QString>

#include <functional>

struct MainPaneAccess {
    // The pane's address; empty while the pane is gone.
    std::function<QString()> address;
    // Sends the pane to an address and shows it.
    std::function<void(const QString&)> open;
};

// UI thread, before the main window loads.
void SetMainPaneAccess(MainPaneAccess access);

// Through what was given; empty, or nothing, until then. UI thread.
QString AddressInMainPane();
void ShowInMainPane(const QString& address);
