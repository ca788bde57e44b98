#pragma once
// The handlers the main window's definition binds by name.

struct Handlers;
struct WindowNeeds;

const Handlers& MainWindowHandlers();
// What the code reaches in the main window by name, browsing's and the library's.
const WindowNeeds& MainWindowAllNeeds();
// Gives the library the main pane's address and the way to open an address there. UI thread.
void LinkLibraryToMainPane();
// Loads and shows the main window; its created event runs the start-up. UI thread.
void LoadMainWindow();
