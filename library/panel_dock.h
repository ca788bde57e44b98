// Keeping a side panel against the main window's right edge.
#pragma once

class Form;

// Puts panel with its left at the main window's left plus its width and its top at the main
// window's top. The panel also follows every move of the main window as it happens, so the
// panel's 1-ms tick, which calls this too, only compares the main window's place with the one
// it last docked to and moves nothing while that is unchanged. Nothing without a panel or a main
// window. UI thread.
void DockPanel(Form* panel);
