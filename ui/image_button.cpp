#include "ui/image_button.h"

#include <QPainter>

ImageButton::ImageButton(const QList<Picture>& pictures, QWidget* parent)
    : QAbstractButton(parent)
    , m_pictures(pictures)
{
    while (m_pictures.size() < 4)
        m_pictures << Picture();
    setFocusPolicy(Qt::NoFocus);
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
}
