#pragma once
// Modal message boxes with one OK button.

#include <QString>

// Shows the text and returns when the user has closed the box. UI thread; runs a modal loop.
// An empty title gives the box the program's own name, "Tessik". The window system gets the title
// exactly as given.
void ShowMessage(const QString& text, const QString& title = {});
