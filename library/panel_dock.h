// Keeping a side panel against the main window's right edge.
#pragma once

#include <QString>

class Form;

// Puts panel with its left at the main window's left plus its width and its top at the main
// window's top. The panel also comes back as soon as either window moves (the main window, or
// the panel by anything else), so the panel's 1-ms tick, which calls this too, only compares the
// panel's place with its docked place, and rests while they agree. Nothing without a panel or a
// main window. UI thread.
void DockPanel(Form* panel);
// The layout name of the panel's tick, the timer that calls DockPanel.
QString PanelDockTickName();
