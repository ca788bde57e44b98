#pragma once
// The handlers the main window's definition binds by name.

struct Handlers;

const Handlers& MainWindowHandlers();
// Loads and shows the main window; its created event runs the start-up. UI thread.
void LoadMainWindow();
