#pragma once
// Keys of the main window: F5 reloads the main pane, Alt+Left and Alt+Right go back and
// forward, the same commands as the right-click menu; Ctrl + / Ctrl - / Ctrl 0 zoom the page
// the focus is in (or the one shown); Ctrl+L puts the focus in the search box. They hold while
// the focus is inside a page, and do nothing while a page fills the screen.

class QWidget;

// UI thread, once the main window exists.
void InstallShortcuts(QWidget* mainWindow);
