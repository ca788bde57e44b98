/*
 * Records a pane's parent, geometry, stacking and the focus, and restores them later; guarded
 * pointers let it skip widgets destroyed meanwhile.
 */
#include "ui/pane_place.h"

#include <QApplication>

namespace {
QWidget* SiblingInFront(const QWidget* widget)
{
    const QObjectList& siblings = widget->parentWidget()->children();
    // Children are kept in stacking order, so a later sibling is in front.
    for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
        auto* sibling = qobject_cast<QWidget*>(siblings.at(i));
        if (sibling && !sibling->isWindow())
            return sibling;
    }
    return nullptr;
}
}

PanePlace PlaceOf(QWidget* pane)
{
    return { pane->parentWidget(), pane->geometry(), SiblingInFront(pane),
        QApplication::focusWidget() };
}

bool PutBackAt(QWidget* pane, const PanePlace& place, bool shown)
{
    if (!place.parent)
        return false;
    pane->setParent(place.parent);
    pane->setGeometry(place.geometry);
    if (place.inFront && place.inFront->parentWidget() == place.parent)
        pane->stackUnder(place.inFront);
    // Needed even for a pane that was visible, because setParent hides it.
    pane->setVisible(shown);
    place.parent->activateWindow();
    if (place.focus && place.focus->isVisible())
        place.focus->setFocus();
    return true;
}
