#pragma once
// The program's own right-click menus in place of every control's and the browser's: a
// message filter on every widget of a window tree.

#include <QList>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

// Runs on a right-button press with the press position (window coordinates) and 0.
using MenuRoutine = void (*)(int x, int y, int unused);

struct HookRecord {
    QPointer<QWidget> window; // null once the window is gone
    MenuRoutine menuRoutine = nullptr;
};

// Records in the order their windows were hooked; looked up by window in constant time.
class HookTable {
public:
    void Append(QWidget* window, MenuRoutine routine);
    // The live record of this very window; a destroyed window's record matches no later
    // window that happens to get the same address.
    std::optional<HookRecord> Find(const QWidget* window) const;
    qsizetype Size() const { return m_records.size(); }
    void Release();

private:
    QList<HookRecord> m_records;
    QHash<const QWidget*, qsizetype> m_index;
};

extern HookTable HookList;

// Hooks the window and every widget inside it that is not hooked yet, with this routine;
// hooked ones keep the routine of the first walk that reached them. New widgets inside
// `otherPane` are left for that pane's own walk, so a page of one pane never takes the other
// pane's menu because its inner widget happened to appear while the other pane loaded.
// UI thread.
void InstallMenuHook(QWidget* window, MenuRoutine routine, const QWidget* otherPane = nullptr);
void HookWindowTree(QWidget* window, MenuRoutine routine, const QWidget* otherPane = nullptr);
std::optional<HookRecord> FindHookRecord(const QWidget* window);
