#pragma once
// The context menus' commands on the main pane, and the routines that pop the menus up.

#include <QString>

// Menu routines for the right-button hooks: pop up the main window's menu at the mouse.
void PopupCustomMenu();
void PopupPlayPaneMenu();
// Hooks the main window's tree: widgets of the play pane pop up the play pane's menu, every
// other widget the custom menu, whichever pane's load brought them about. UI thread.
void HookMainWindowMenus();

// They act on the main pane whichever pane shows. UI thread.
void GoForward();
void GoBack();
void ReloadPage();
void GoHome();
void OnPlayPaneMenu();
// Sends the main pane to the address and shows it. UI thread.
void OpenInMainPane(const QString& address);
