// Window fixtures for library tests: the main window with the library's handlers, the panels'
// controls, presses as a user makes them, and message boxes caught and answered.
#pragma once

#include "inert_handlers.h"
#include "library/favourites.h"
#include "library/history_recorder.h"
#include "library/recordset.h"
#include "library/side_panels.h"
#include "library_fixture.h"
#include "message_catcher.h"
#include "ui/form.h"
#include "ui/image_button.h"
#include "ui/labels.h"
#include "ui/list_box.h"
#include "ui/window_loader.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <functional>

// The main window's handlers: the library's own, every other name the definition binds as a
// handler that does nothing. The menu items are given mainPaneAddress's answer as the program's
// table gives them the main pane's address; without it, the empty address.
inline Handlers MainWindowLibraryHandlers(
    const WindowDef& def, std::function<QString()> mainPaneAddress = {})
{
    if (!mainPaneAddress)
        mainPaneAddress = [] { return QString(); };
    Handlers h = InertHandlers(def);
    h.actions[QStringLiteral("ShowHistoryPanel")] = ShowHistoryPanel;
    h.actions[QStringLiteral("ShowFavouritesPanel")] = ShowFavouritesPanel;
    h.actions[QStringLiteral("AddToFavourites")]
        = [mainPaneAddress] { AddToFavourites(mainPaneAddress()); };
    h.actions[QStringLiteral("AddToHistory")]
        = [mainPaneAddress] { AddToHistory(mainPaneAddress()); };
    return h;
}

// The main window's definition without its browser panes: everything the panels need, without
// a web engine.
inline WindowDef MainWindowWithoutPanes()
{
    WindowDef def = BuiltInDefinition(QStringLiteral("main"));
    def.controls.removeIf(
        [](const ControlDef& c) { return c.kind == QStringLiteral("browser pane"); });
    return def;
}

inline const QString kHistoryPanelName = QStringLiteral("history panel");
inline const QString kFavouritesPanelName = QStringLiteral("favourites panel");

enum class Panel { History, Favourites };

inline QString WindowNameOf(Panel panel)
{
    return panel == Panel::History ? kHistoryPanelName : kFavouritesPanelName;
}
inline std::string_view TableOf(Panel panel)
{
    return panel == Panel::History ? std::string_view("历史记录") : std::string_view("我的收藏");
}
inline LibraryStatement NameQueryOf(Panel panel)
{
    return panel == Panel::History ? LibraryStatement::HistoryNameQuery
                                   : LibraryStatement::FavouritesNameQuery;
}
inline QString ListNameOf(Panel panel)
{
    return panel == Panel::History ? QStringLiteral("历史记录列表框")
                                   : QStringLiteral("我的收藏列表框");
}
// The labels "删除全部", "删除选中" and the close label of each panel.
inline QString ClearLabelOf(Panel panel)
{
    return panel == Panel::History ? QStringLiteral("删除全部") : QStringLiteral("透明标签2");
}
inline QString DeleteLabelOf(Panel panel)
{
    return panel == Panel::History ? QStringLiteral("删除选中") : QStringLiteral("透明标签3");
}
inline QString CloseLabelOf(Panel panel)
{
    return panel == Panel::History ? QStringLiteral("关闭") : QStringLiteral("透明标签1");
}
// The main window's image button that opens the panel.
inline QString OpenButtonOf(Panel panel)
{
    return panel == Panel::History ? QStringLiteral("图形按钮1") : QStringLiteral("收藏");
}

inline ListBox* PanelList(Panel panel)
{
    Form* window = FindWindow(WindowNameOf(panel));
    return window ? window->Get<ListBox>(ListNameOf(panel)) : nullptr;
}

// The entries as the list shows them.
inline QStringList Entries(const ListBox* list)
{
    if (!list || !list->model())
        return { QStringLiteral("<no panel>") };
    QStringList entries;
    for (int i = 0; i < list->ItemCount(); ++i)
        entries << list->model()->index(i, 0).data(Qt::DisplayRole).toString();
    return entries;
}

inline QStringList PanelEntries(Panel panel) { return Entries(PanelList(panel)); }

// A left-button press as the user makes it, in the middle of the control.
inline bool Press(Form* window, const QString& control)
{
    auto* widget = window ? window->Get<QWidget>(control) : nullptr;
    if (!widget)
        return false;
    QTest::mousePress(widget, Qt::LeftButton, {}, widget->rect().center());
    QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->rect().center());
    return true;
}

inline bool ClickButton(const QString& button)
{
    auto* b = MainWindow() ? MainWindow()->Get<ImageButton>(button) : nullptr;
    if (!b)
        return false;
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    return true;
}

// Selects an entry (-1: none) as a click would.
inline void Select(ListBox* list, int index) { list->SelectEntry(index); }

// Brings the entry into view and double-clicks it.
inline bool DoubleClickEntry(ListBox* list, int index)
{
    if (!list || index < 0 || index >= list->ItemCount())
        return false;
    list->scrollTo(list->model()->index(index, 0));
    const QPoint at = list->ItemRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    return true;
}

// Adds rows "电影名称 @ url" to a table the way every library operation does.
inline bool AddRows(const QString& file, Panel panel, const QStringList& rows)
{
    DatabaseConnection connection;
    Recordset recordset;
    if (!connection.Open(file))
        return false;
    recordset.Attach(&connection);
    for (const QString& row : rows) {
        const QString name = row.section(QStringLiteral(" @ "), 0, 0);
        const QString url = row.section(QStringLiteral(" @ "), 1);
        if (!AddLibraryRow(recordset, NameQueryOf(panel), name, url))
            return false;
    }
    return true;
}

inline QStringList NamesOf(const QStringList& rows)
{
    QStringList names;
    for (const QString& row : rows)
        names << row.section(QStringLiteral(" @ "), 0, 0);
    return names;
}

// Closes and destroys every window a test made, so the next one starts from none.
inline void DestroyWindows()
{
    for (const QString& name :
        { kHistoryPanelName, kFavouritesPanelName, QStringLiteral("main") }) {
        delete FindWindow(name);
    }
}
