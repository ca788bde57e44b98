#pragma once
// The handlers the main window's definition binds by name.

#include "ui/window_loader.h"

class Form;
struct Handlers;

const Handlers& MainWindowHandlers();
// Sends the side panels' double-clicked entries to window's main pane, for as long as the window
// lives. Once per main window; UI thread.
void LinkLibraryToMainPane(Form* window);
// Loads and shows the main window, as it is made or after the event loop has run; its created
// event runs the start-up. UI thread.
void LoadMainWindow(ShowWhen when = ShowWhen::Made);
