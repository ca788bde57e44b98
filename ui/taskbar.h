#pragma once
// Keeping a window out of the taskbar and the pager.

class QWidget;

// On X11 the window stays a normal one and asks the window manager to leave it out: a tool
// window there is a "utility" window, which some window managers (weston's, under Xwayland)
// place where they like instead of where the program puts it. Elsewhere it becomes a tool
// window. UI thread.
void KeepOutOfTaskbar(QWidget* window);
