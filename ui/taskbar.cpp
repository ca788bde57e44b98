/*
 * Falls back to a tool window when the states cannot be asked for.
 */
#include "ui/taskbar.h"

#include "ui/x11_window.h"

#include <QWidget>

void KeepOutOfTaskbar(QWidget* window)
{
    if (AskForWindowStates(window, { "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" }))
        return;
    window->setWindowFlag(Qt::Tool);
}
