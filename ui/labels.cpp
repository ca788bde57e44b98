#include "ui/labels.h"

#include "ui/accessible_faces.h"
#include "ui/external_link.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// Only the first characters of a caption can ever be seen; laying out a huge text a
// server sent would stall every repaint.
static constexpr qsizetype kMaxPaintedCharacters = 2048;

static QString PaintedPart(const QString& caption) { return caption.left(kMaxPaintedCharacters); }

Label::Label(QWidget* parent)
    : QWidget(parent)
{
}

void Label::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
    AnnounceTextChange(this);
}

void Label::SetPicture(const Picture& picture)
{
    m_picture = picture;
    update();
}

void Label::SetColours(const QColor& text, const QColor& background)
{
    m_text = text;
    m_background = background;
    update();
}

void Label::SetAlignment(Qt::Alignment alignment, bool wordWrap)
{
    m_alignment = alignment;
    m_wordWrap = wordWrap;
    update();
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_background.isValid())
        painter.fillRect(rect(), m_background);
    DrawPicture(painter, m_picture);
    if (!m_caption.isEmpty()) {
        painter.setPen(m_text);
        painter.setFont(font());
        // Word wrap breaks anywhere, so a narrow strip shows one character under the other.
        const int flags = int(m_alignment) | (m_wordWrap ? Qt::TextWrapAnywhere : 0);
        painter.drawText(rect(), flags, PaintedPart(m_caption));
    }
}

TransparentLabel::TransparentLabel(QWidget* parent)
    : QWidget(parent)
{
}

void TransparentLabel::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
    AnnounceTextChange(this);
}

void TransparentLabel::SetLeftButtonDown(std::function<void()> handler)
{
    m_onLeftButtonDown = std::move(handler);
    setFocusPolicy(m_onLeftButtonDown ? Qt::TabFocus : Qt::NoFocus);
}

void TransparentLabel::Press()
{
    if (m_onLeftButtonDown)
        m_onLeftButtonDown();
}

void TransparentLabel::SetTextColour(const QColor& colour)
{
    m_text = colour;
    update();
}

void TransparentLabel::paintEvent(QPaintEvent*)
{
    const bool ring = m_focusRing.Shown(this);
    if (m_caption.isEmpty() && !ring)
        return;
    QPainter painter(this);
    painter.setPen(m_text);
    painter.setFont(font());
    painter.drawText(rect(), int(m_alignment), PaintedPart(m_caption));
    if (ring)
        DrawFocusRing(painter, this);
}

void TransparentLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_onLeftButtonDown) {
        event->ignore();
        return;
    }
    event->accept();
    m_onLeftButtonDown();
}

void TransparentLabel::keyPressEvent(QKeyEvent* event)
{
    if (!m_onLeftButtonDown || !IsPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    m_onLeftButtonDown();
}

void TransparentLabel::focusInEvent(QFocusEvent* event)
{
    m_focusRing.FocusIn(event->reason());
    update();
    QWidget::focusInEvent(event);
}

void TransparentLabel::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

LinkLabel::LinkLabel(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void LinkLabel::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
    AnnounceTextChange(this);
}

void LinkLabel::SetLinkTarget(const QString& target)
{
    if (target != m_target)
        m_wasVisited = false;
    m_target = target;
    // Tab stops only where Enter would open something.
    setFocusPolicy(m_target.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
}

void LinkLabel::SetColours(const QColor& normal, const QColor& hover, const QColor& visited)
{
    m_normal = normal;
    m_hover = hover;
    m_visited = visited;
    update();
}

void LinkLabel::paintEvent(QPaintEvent*)
{
    const bool ring = m_focusRing.Shown(this);
    if (m_caption.isEmpty() && !ring)
        return;
    QPainter painter(this);
    painter.setPen(m_wasVisited ? m_visited : underMouse() ? m_hover : m_normal);
    QFont f = font();
    f.setUnderline(underMouse() || ring);
    painter.setFont(f);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, PaintedPart(m_caption));
    if (ring)
        DrawFocusRing(painter, this);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    Activate();
}

void LinkLabel::Activate()
{
    // The target comes from the content server: only http and https are handed on.
    if (OpenExternalLink(QUrl(m_target, QUrl::StrictMode))) {
        m_wasVisited = true;
        update();
    }
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    if (!IsPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    Activate();
}

void LinkLabel::focusInEvent(QFocusEvent* event)
{
    m_focusRing.FocusIn(event->reason());
    update();
    QWidget::focusInEvent(event);
}

void LinkLabel::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

PictureBox::PictureBox(const Picture& picture, QWidget* parent)
    : QWidget(parent)
    , m_picture(picture)
{
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawPicture(painter, m_picture);
}
