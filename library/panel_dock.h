// Keeping a side panel against the main window's right edge.
#pragma once

#include <QString>

class Form;

// Puts panel (whose tick is the timer of that name) with its left at the main window's left plus
// its width and its top at the main window's top. The panel also comes back as soon as either
// window moves (the main window, or the panel by anything else), so the panel's 1-ms tick, which
// calls this too, only compares the panel's place with its docked place, and rests while they
// agree. Nothing without a panel or a main window. A docked panel also goes and comes back with the
// main window: hidden while it is minimised, shown again, without taking the activation, when it is
// restored. UI thread.
void DockPanel(Form* panel, const QString& tickName);
// Whether the panel is hidden only because the main window is minimised: it counts as shown.
// UI thread.
bool PanelAwayWithMainWindow(const Form* panel);
