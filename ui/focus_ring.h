#pragma once
// Controls taken with the keyboard: the ring that shows which one has the focus, where the
// window's pictures leave no room for the style's own, and the keys that press it.

#include <QFocusEvent>

class QKeyEvent;
class QPainter;
class QWidget;

// Draws the ring inside the part of the control that its window shows: a white line with a dark
// one inside it, each one logical pixel wide on whole pixels, so it stays sharp at 1× and 2×.
// UI thread, in the control's paint event.
void DrawFocusRing(QPainter& painter, const QWidget* control);

// Enter, keypad Enter or Space with no modifier: the keys that press a focused control.
bool IsPressKey(const QKeyEvent* event);

// Whether the focus came from the keyboard, kept across a focus that only comes back with its
// window: a control draws its ring only then, not after a click or at start-up.
class KeyboardFocusShown {
public:
    void FocusIn(Qt::FocusReason reason)
    {
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason)
            m_shown = true;
        else if (reason == Qt::MouseFocusReason)
            m_shown = false;
    }
    bool Shown(const QWidget* control) const;

private:
    bool m_shown = false;
};
