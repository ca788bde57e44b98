#pragma once
// Where a pane stands in its window, so that it can be lent to a window of its own (fullscreen,
// the mini player) and put back exactly there.

#include <QPointer>
#include <QRect>
#include <QWidget>

struct PanePlace {
    QPointer<QWidget> parent;
    QRect geometry;
    // The sibling just in front of the pane; null when the pane was frontmost.
    QPointer<QWidget> inFront;
    QPointer<QWidget> focus;
};

// The pane's place now, and the focus of the program. UI thread.
PanePlace PlaceOf(QWidget* pane);
// Back into its window: same geometry, behind the same sibling, shown or not, its window
// activated and the focus where it was; false (and nothing done) when that window is gone. UI
// thread.
bool PutBackAt(QWidget* pane, const PanePlace& place, bool shown);
