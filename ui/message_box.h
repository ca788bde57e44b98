#pragma once
// Modal message boxes with one OK button.

#include <QString>

// Shows the text and returns when the user has closed the box. UI thread; runs a modal loop.
// An empty title leaves the box with the program's own name.
void ShowMessage(const QString& text, const QString& title = {});
