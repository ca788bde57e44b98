#pragma once
// The main window's own close, minimise and rights-statement controls.

#include <QString>

// Ends the outside player's two processes, in order.
void EndPlayerProcesses();
// The statement's text; it ends with the contact address.
QString RightsStatement();

void OnCloseLabelMouseDown();
void OnMinimizeLabelMouseDown();
void OnCopyrightLabelMouseDown();
