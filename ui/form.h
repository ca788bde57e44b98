#pragma once
// A top-level window made from a window definition; its controls are found by name.

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QAction;

class Form : public QWidget {
    Q_OBJECT
public:
    Form(const QString& definitionName, bool draggable);

    QString DefinitionName() const { return m_definitionName; }

    // A control or non-visual control by its name; nullptr when the window has none of that
    // name and kind.
    template <class Kind> Kind* Get(const QString& name) const
    {
        return qobject_cast<Kind*>(m_controls.value(name));
    }
    QObject* Control(const QString& name) const { return m_controls.value(name); }
    QMenu* Menu(const QString& name) const { return m_menus.value(name); }
    QAction* MenuItem(const QString& menu, const QString& item) const;

    // Pops up a menu at a screen position with only its visible items (none: nothing shows);
    // gives the chosen item or nullptr. UI thread; runs a modal loop.
    QAction* PopupMenuAt(const QString& menu, const QPoint& screenPosition);

    void AddControl(const QString& name, QObject* control) { m_controls.insert(name, control); }
    // onSelected runs whenever an item of the menu is chosen.
    void AddMenu(const QString& name, QMenu* menu, std::function<void()> onSelected);

    // Moves the window by the offset and straight back, to make the window system repaint it.
    // A position the window system still reports from the previous nudge counts as the
    // window's place, so a quick series of nudges never leaves it off. UI thread.
    void NudgeBy(QPoint offset);

    std::function<void()> onActivated;
    std::function<void()> onDeactivated;
    // Esc pressed anywhere in the window that no control used.
    std::function<void()> onEscape;

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QString m_definitionName;
    bool m_draggable;
    bool m_dragging = false;
    QPoint m_dragOffset;
    bool m_active = false;
    std::optional<QPoint> m_nudgeRest;
    QPoint m_lastNudge;
    QHash<QString, QObject*> m_controls;
    QHash<QString, QMenu*> m_menus;
};

// Whether a control shows when its window does: its own visible flag, not its window's.
bool ControlVisible(const QWidget* control);
