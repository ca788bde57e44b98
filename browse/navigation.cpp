#include "browse/navigation.h"

#include "browse/panes.h"
#include "remote/site_address.h"
#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/menu_hook.h"
#include "ui/window_loader.h"

#include <QCursor>

using namespace Qt::StringLiterals;

static BrowserPane* MainPane()
{
    Form* window = MainWindow();
    return window ? window->Get<BrowserPane>(u"主WEB窗口"_s) : nullptr;
}

void PopupCustomMenu(int, int, int)
{
    if (Form* window = MainWindow())
        window->PopupMenuAt(u"自定义右键"_s, QCursor::pos());
}

void PopupPlayPaneMenu(int, int, int)
{
    if (Form* window = MainWindow())
        window->PopupMenuAt(u"播放页右键"_s, QCursor::pos());
}

void HookMainWindowMenus()
{
    if (Form* window = MainWindow())
        InstallMenuHook(window, PopupCustomMenu, { { window->Get<QWidget>(u"播放页"_s), PopupPlayPaneMenu } });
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

void GoHome()
{
    if (BrowserPane* pane = MainPane())
        pane->SetAddress(SiteAddress());
    ShowMainPane();
}

void OnPlayPaneMenu()
{
    if (BrowserPane* pane = MainPane())
        pane->SetAddress(SiteAddress());
}
