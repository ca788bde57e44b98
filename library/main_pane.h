// The main window's main pane as the library reads and writes it.
#pragma once

#include <QString>

// The main pane's (主WEB窗口) address; empty when the main window or the pane is gone. UI thread.
QString MainPaneAddress();
// Gives the main pane address, which opens the page; nothing when the pane is gone. UI thread.
void SetMainPaneAddress(const QString& address);
