// What the library asks of the main window's main pane.
#include "library/main_pane_access.h"

static MainPaneAccess g_access;

void SetMainPaneAccess(MainPaneAccess access) { g_access = std::move(access); }

QString AddressInMainPane() { return g_access.address ? g_access.address() : QString(); }

void ShowInMainPane(const QString& address)
{
    if (g_access.open)
        g_access.open(address);
}
