/*
 * Carries out the menu commands on the main pane and pops the menus up at the mouse. Each command
 * fetches the pane anew and skips it when it is gone. GoHome also brings the main pane to the
 * front, through OpenInMainPane; the other commands leave whichever pane is showing in place.
 */
#include "browse/navigation.h"

#include "browse/main_window_controls.h"
#include "browse/panes.h"
#include "browse/site_address.h"
#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/menu_hook.h"
#include "ui/window_loader.h"

#include <QCursor>

using namespace Qt::StringLiterals;

void PopupCustomMenu() { PopupPageMenuAt(QCursor::pos()); }

void PopupPlayPaneMenu() { PopupPlayPaneMenuAt(QCursor::pos()); }

void HookMainWindowMenus()
{
    if (Form* window = MainWindow())
        InstallMenuHook(window, PopupCustomMenu, { { PlayPane(), PopupPlayPaneMenu } });
}

void GoForward()
{
    if (BrowserPane* pane = MainPane())
        pane->forward();
}

void GoBack()
{
    if (BrowserPane* pane = MainPane())
        pane->back();
}

void ReloadPage()
{
    if (BrowserPane* pane = MainPane())
        pane->reload();
}

void GoHome() { OpenInMainPane(SiteAddress()); }

void OpenInMainPane(const QString& address)
{
    if (BrowserPane* pane = MainPane())
        pane->SetAddress(address);
    ShowMainPane();
}

void OnPlayPaneMenu()
{
    if (BrowserPane* pane = MainPane())
        pane->SetAddress(SiteAddress());
}
