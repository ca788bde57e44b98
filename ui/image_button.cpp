#include "ui/image_button.h"

#include <QKeyEvent>
#include <QPainter>

ImageButton::ImageButton(const QList<Picture>& pictures, QWidget* parent)
    : QAbstractButton(parent)
    , m_pictures(pictures)
{
    while (m_pictures.size() < 4)
        m_pictures << Picture();
    // A click leaves the focus where it was (in the page, say); only Tab brings it here.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

int ImageButton::ShownSlot() const
{
    if (!isEnabled())
        return 3;
    if (isDown() && !m_pictures[2].IsNull())
        return 2;
    return underMouse() ? 1 : 0;
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawPicture(painter, m_pictures[ShownSlot()]);
    if (m_focusRing.Shown(this))
        DrawFocusRing(painter, this);
}

void ImageButton::keyPressEvent(QKeyEvent* event)
{
    // Space is the button's own (a click on release); Enter clicks at once.
    if (IsPressKey(event) && event->key() != Qt::Key_Space) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ImageButton::focusInEvent(QFocusEvent* event)
{
    m_focusRing.FocusIn(event->reason());
    QAbstractButton::focusInEvent(event);
}
