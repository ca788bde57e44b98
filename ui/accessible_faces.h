#pragma once
// What assistive technology (a screen reader, through AT-SPI) learns of our own control kinds:
// their role, name and action. Qt's own kinds (buttons, the edit box, the list box, the panes)
// bring theirs; these faces cover the ones we paint ourselves.
//
// A control's name is its row's "accessible name" when the row gives one (an empty one marks a
// control that only decorates), else its caption. A row marked "live: polite" is a status line:
// its changes are announced without taking the focus.

#include <QString>

class QObject;
class QWidget;

// Installs the faces. UI thread, before windows are made; a second call does nothing.
void InstallAccessibleFaces();

// Marks a control's name and liveness as given by its window definition. UI thread.
void SetNameFromDefinition(QWidget* control, const QString& name);
void SetPolite(QWidget* control, bool polite);

// Tells assistive technology that the text a control shows changed. UI thread; costs nothing
// while no assistive technology listens.
void AnnounceTextChange(QObject* control);
