/*
 * Puts one shared event filter on the widgets of a window tree and keeps in HookList which routine
 * each of them runs. InstallMenuHook walks the tree through HookWindowTree, and Hook records each
 * widget once; from then on the filter looks the widget up and runs its routine on a right press.
 * Widgets added later are picked up when their parent is told they were polished, and a destroyed
 * widget's record goes with it.
 */
#include "ui/menu_hook.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>

HookTable HookList;

namespace {
// Swallows the right-button press and release of hooked widgets; the press runs the menu.
class RightButtonFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::ChildPolished) {
            HandOnRoutine(watched, static_cast<QChildEvent*>(event)->child());
            return false;
        }
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
            && type != QEvent::ContextMenu)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        const std::optional<HookRecord> record = widget ? HookList.Find(widget) : std::nullopt;
        if (!record)
            return false;
        if (type == QEvent::ContextMenu) {
            // Qt follows a right press with a context-menu event of its own even when the
            // press was swallowed; a keyboard request is left to the widget.
            return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        // A record with a null routine still swallows the press and the release; it just runs
        // nothing.
        if (type == QEvent::MouseButtonPress && record->menuRoutine)
            record->menuRoutine();
        return true;
    }

private:
    static void HandOnRoutine(QObject* parent, QObject* child)
    {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || FindHookRecord(widget))
            return;
        // The filter is installed only on widgets, so the watched parent is one and the cast
        // holds.
        if (const std::optional<HookRecord> record = HookList.Find(static_cast<QWidget*>(parent)))
            HookWindowTree(widget, record->menuRoutine);
    }
};

RightButtonFilter* Filter()
{
    static auto* filter = new RightButtonFilter; // lives as long as any hooked widget may
    return filter;
}

void Hook(QWidget* window, MenuRoutine routine)
{
    // A repeated call has to stop here: Append would replace the routine and add a second
    // destroyed connection.
    if (FindHookRecord(window))
        return;
    window->installEventFilter(Filter());
    HookList.Append(window, routine);
}
}

void HookTable::Append(QWidget* window, MenuRoutine routine)
{
    if (!m_watch)
        m_watch = std::make_unique<QObject>();
    m_live.insert(window, routine);
    // When destroyed is emitted the widget part of the object is already gone, so the pointer
    // serves only as a key.
    QObject::connect(
        window, &QObject::destroyed, m_watch.get(), [this, window] { m_live.remove(window); });
}

std::optional<HookRecord> HookTable::Find(const QWidget* window) const
{
    const auto it = m_live.constFind(window);
    if (it == m_live.cend())
        return std::nullopt;
    return HookRecord { const_cast<QWidget*>(window), *it };
}

void HookTable::Release()
{
    // The connections go first, so no destroyed signal reaches the table afterwards. The filters
    // stay installed, but find no record and let events through.
    m_watch.reset();
    m_live.clear();
}

std::optional<HookRecord> FindHookRecord(const QWidget* window) { return HookList.Find(window); }

void HookWindowTree(QWidget* window, MenuRoutine routine, const QList<PaneMenu>& paneMenus)
{
    // The routine is this call's own copy, so a pane's routine goes down to its children while its
    // siblings keep the outer one: with A for the window and B for a pane, all that is walked
    // inside the pane gets B.
    for (const PaneMenu& pane : paneMenus) {
        if (pane.pane == window)
            routine = pane.menuRoutine;
    }
    Hook(window, routine);
    for (QObject* child : window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Popup menus and message boxes are windows of their own, not part of the tree.
        if (!widget || widget->isWindow())
            continue;
        HookWindowTree(widget, routine, paneMenus);
    }
}

void InstallMenuHook(QWidget* window, MenuRoutine routine, const QList<PaneMenu>& paneMenus)
{
    if (window)
        HookWindowTree(window, routine, paneMenus);
}
