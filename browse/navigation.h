#pragma once
// The context menus' commands on the main pane, and the routines that pop the menus up.

// Menu routines for the right-button hooks: pop up the main window's menu at the mouse.
void PopupCustomMenu(int x, int y, int unused);
void PopupPlayPaneMenu(int x, int y, int unused);

// They act on the main pane whichever pane shows. UI thread.
void GoForward();
void GoBack();
void ReloadPage();
void GoHome();
void OnPlayPaneMenu();
