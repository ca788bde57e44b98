#include "ui/image_button.h"

#include <QPainter>

ImageButton::ImageButton(const QList<QPixmap>& pictures, QWidget* parent)
    : QAbstractButton(parent)
    , m_pictures(pictures)
{
    while (m_pictures.size() < 4)
        m_pictures << QPixmap();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

int ImageButton::ShownSlot() const
{
    if (!isEnabled())
        return 3;
    if (isDown() && !m_pictures[2].isNull())
        return 2;
    return underMouse() ? 1 : 0;
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pictures[ShownSlot()]);
}
