#pragma once
// The program's own right-click menus in place of every control's and the browser's: a
// message filter on every widget of a window tree.

#include <QHash>
#include <QList>
#include <QObject>
#include <QWidget>

#include <memory>
#include <optional>

// Runs on a right-button press; the menu it pops up goes where the mouse is.
using MenuRoutine = void (*)();

struct HookRecord {
    QWidget* window = nullptr;
    MenuRoutine menuRoutine = nullptr;
};

// The live windows' records, looked up by window in constant time.
class HookTable {
public:
    void Append(QWidget* window, MenuRoutine routine);
    // The live record of this very window; a destroyed window's record matches no later
    // window that happens to get the same address.
    std::optional<HookRecord> Find(const QWidget* window) const;
    qsizetype Size() const { return m_live.size(); }
    void Release();

private:
    // The live windows' menu routines, by window. A window leaves it as it is destroyed, so a
    // lookup touches this one table and never the window: every event of every hooked widget
    // looks up.
    QHash<const QWidget*, MenuRoutine> m_live;
    // Context of the destroyed connections: they go with it.
    std::unique_ptr<QObject> m_watch;
};

extern HookTable HookList;

// The routine for one pane and every widget inside it.
struct PaneMenu {
    const QWidget* pane = nullptr;
    MenuRoutine menuRoutine = nullptr;
};

// Hooks the window and every widget inside it that is not hooked yet: widgets inside one of
// `paneMenus` with that pane's routine, all others with `routine`. Hooked ones keep the routine
// they have. A hooked widget hands its routine on to each child widget as the child is first
// polished (shown), so a page's inner widget carries its own pane's menu from the moment it
// appears, whichever walk comes next. UI thread.
void InstallMenuHook(QWidget* window, MenuRoutine routine, const QList<PaneMenu>& paneMenus = {});
void HookWindowTree(QWidget* window, MenuRoutine routine, const QList<PaneMenu>& paneMenus = {});
std::optional<HookRecord> FindHookRecord(const QWidget* window);
