#include "ui/form.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {
// A menu pops up on a press, under the pointer: the release of that press, wherever it lands,
// chooses nothing. Only an item clicked in the menu itself (or taken with the keyboard) counts.
class PopupReleaseGuard : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick)
            m_pressedInMenu = true;
        return event->type() == QEvent::MouseButtonRelease && !m_pressedInMenu;
    }

private:
    bool m_pressedInMenu = false;
};
}

Form::Form(const QString& definitionName, bool draggable)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_definitionName(definitionName)
    , m_draggable(draggable)
{
}

QAction* Form::MenuItem(const QString& menu, const QString& item) const
{
    const QMenu* m = Menu(menu);
    if (!m)
        return nullptr;
    for (QAction* action : m->actions()) {
        if (action->objectName() == item)
            return action;
    }
    return nullptr;
}

void Form::AddMenu(const QString& name, QMenu* menu, std::function<void()> onSelected)
{
    m_menus.insert(name, menu);
    // Only an item the user chose selects: popping the menu up, or a release of the button
    // that popped it up, selects nothing.
    if (onSelected)
        connect(
            menu, &QMenu::triggered, this, [onSelected = std::move(onSelected)] { onSelected(); });
}

QAction* Form::PopupMenuAt(const QString& menu, const QPoint& screenPosition)
{
    QPointer<QMenu> m = Menu(menu);
    if (!m)
        return nullptr;
    bool anyVisible = false;
    for (const QAction* action : m->actions())
        anyVisible = anyVisible || action->isVisible();
    if (!m || !anyVisible)
        return nullptr;
    PopupReleaseGuard guard;
    m->installEventFilter(&guard);
    QAction* chosen = m->exec(screenPosition);
    if (m)
        m->removeEventFilter(&guard);
    return chosen;
}

void Form::NudgeBy(QPoint offset)
{
    QPoint rest = pos();
    // The window system answers moves late; the echo of our last nudge is not a real place.
    if (m_nudgeRest && rest == *m_nudgeRest + m_lastNudge)
        rest = *m_nudgeRest;
    move(rest + offset);
    move(rest);
    m_nudgeRest = rest;
    m_lastNudge = offset;
}

void Form::mousePressEvent(QMouseEvent* event)
{
    if (!m_draggable || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void Form::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void Form::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void Form::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Activation and deactivation alternate: report only real changes.
    const bool active = isActiveWindow();
    if (active == m_active)
        return;
    m_active = active;
    if (active && onActivated)
        onActivated();
    else if (!active && onDeactivated)
        onDeactivated();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && onEscape) {
        event->accept();
        onEscape();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ControlVisible(const QWidget* control) { return control && !control->isHidden(); }
