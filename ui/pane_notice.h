#pragma once
// The short line over a pane that says what just changed: where a film continues, the page's
// zoom.

#include <chrono>

class QWidget;
class QString;

// Shows text over the pane's lower middle for the given time, replacing a notice still shown.
// UI thread.
void ShowPaneNotice(QWidget* pane, const QString& text, std::chrono::milliseconds shownFor);
