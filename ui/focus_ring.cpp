/*
 * Paints a two-line frame clipped to the parent's area, and decides when a control shows it and
 * which key events press the control.
 */
#include "ui/focus_ring.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

void DrawFocusRing(QPainter& painter, const QWidget* control)
{
    // A control may reach past its window's edge (the close zone starts above it).
    QRect ring = control->rect();
    // Clips in the control's own coordinates: for a control 30 high placed at y = -10, the
    // parent's top maps to y = 10, leaving rows 10 to 29.
    if (const QWidget* parent = control->parentWidget())
        ring &= QRect(control->mapFromParent(QPoint(0, 0)), parent->size());
    // Two nested one-pixel frames need four pixels each way.
    if (ring.width() < 4 || ring.height() < 4)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Whole-pixel rectangles filled, never stroked: no half-pixel blur at any scale.
    auto frame = [&](const QRect& r, const QColor& colour) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
    };
    frame(ring, Qt::white);
    frame(ring.adjusted(1, 1, -1, -1), QColor(0x10, 0x10, 0x10));
    painter.restore();
}

bool KeyboardFocusShown::Shown(const QWidget* control) const
{
    return m_shown && control->hasFocus();
}

bool IsPressKey(const QKeyEvent* event)
{
    // Keypad Enter carries KeypadModifier, which would otherwise fail the test for no modifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    return modifiers == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
}
