#include "ui/edit_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

EditBox::EditBox(QWidget* parent)
    : QLineEdit(parent)
{
    setMaxLength(32767 * 1024);
    // Tab reaches the box too; its text is then selected, so typing replaces the placeholder,
    // which itself stays until a press empties the box.
    setFocusPolicy(Qt::StrongFocus);
}

QColor EditBox::TextColour() const { return palette().color(QPalette::Text); }

void EditBox::SetTextColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, colour);
    setPalette(p);
}

int EditBox::VirtualKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Space:
        return 32;
    default:
        // Letters and digits share their codes with ASCII upper case.
        return (qtKey >= 0x20 && qtKey <= 0x5a) ? qtKey : (qtKey & 0xffff);
    }
}

void EditBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && onLeftButtonDown)
        onLeftButtonDown();
    QLineEdit::mousePressEvent(event);
}

void EditBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The program's own popup menus do not take the focus away from the box.
    if (event->reason() != Qt::PopupFocusReason && onLostFocus)
        onLostFocus();
}

void EditBox::keyPressEvent(QKeyEvent* event)
{
    if (onKeyDown)
        onKeyDown(VirtualKeyCode(event->key()));
    QLineEdit::keyPressEvent(event);
}
