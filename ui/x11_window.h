#pragma once
// What the program asks of an X11 window manager that Qt has no call for.

#include <QByteArrayList>

class QWidget;

// Puts a top-level window in front and gives it the focus because the user asked for it from
// outside the window (a second start, the desktop's media controls): on X11 the request goes to
// the window manager as a pager's, which GNOME's and KDE's window managers grant although the
// program has had no input of late (an application's own request they turn into a "needs
// attention" hint). Elsewhere Qt's raise and activate. UI thread.
void ActivateForUser(QWidget* window);

// Asks the window manager for these _NET_WM_STATE states ("_NET_WM_STATE_SKIP_TASKBAR" …) each
// time the window is shown, keeping the states already asked for; "_NET_WM_STATE_STICKY" also
// puts it on every virtual desktop. False where the windows are no X11 windows (then nothing is
// asked). UI thread, before the window is first shown.
bool AskForWindowStates(QWidget* window, const QByteArrayList& states);
