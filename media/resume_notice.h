#pragma once
// The short line over a pane that says where a film continues.

class QWidget;
class QString;

// Shows text over the pane's lower middle for the rules' notice time, replacing one still shown.
// UI thread.
void ShowResumeNotice(QWidget* pane, const QString& text);
