// What the history and favourites panels share: the same operations on their own controls.
#pragma once

#include "library/recordset.h"
#include "ui/side_panel_names.h"
#include "ui/window_loader.h"

#include <QString>

// The names a panel's layout binds its events to, beside DockPanel for its tick.
struct SidePanelHandlerNames {
    QString created; // docks and fills the panel
    QString open; // an entry double-clicked
    QString clear; // 删除全部
    QString deleteOne; // 删除选中
    QString close;
};

// One panel: its window definition and controls by the names of its names file, its statements
// and texts.
struct SidePanel {
    SidePanelNameTable names;
    LibraryStatement page; // a page of the list, in its order
    bool newestFirst;
    LibraryStatement clear;
    LibraryStatement nameQuery;
    LibraryStatement nameDelete;
    QString placeholder;
    // The history panel says "连接数据库失败" when its list cannot be read; the favourites panel
    // falls back to its placeholder without a word.
    bool reportsUnreadableList;
    SidePanelHandlerNames handlerNames;
};

// The handlers the panel's layout binds, each acting on this very panel.
Handlers SidePanelHandlers(const SidePanel& panel);

// Every function runs on the UI thread and does nothing when the panel is not loaded.

// Loads the panel with handlers (its created event refreshes it) and shows it; an open panel is
// only shown.
void ShowSidePanel(const SidePanel& panel, const Handlers& handlers);
// Docks the panel, then fills its list.
void RefreshSidePanel(const SidePanel& panel);
// RefreshSidePanel only while the panel is visible.
void RefreshSidePanelIfVisible(const SidePanel& panel);
// Fills the list anew: 电影名称 of each row in the list's order, read a page at a time as the list
// is scrolled, or the placeholder entry. Blocks on disk I/O, for one page.
void LoadSidePanelList(const SidePanel& panel);
// A row just written to the panel's table: shown in its place, the entry it replaced gone; an
// entry selected stays selected. Nothing while the panel is not loaded.
void ShowWrittenSidePanelRow(const SidePanel& panel, qint64 id, const QString& name);
// Sends the main pane to the url of the row named as the selected entry (the empty address when
// none matches) and shows the main pane; nothing on the placeholder entry, which is no row.
void OpenSidePanelEntry(const SidePanel& panel);
// Empties the table on a worker, the list showing the placeholder meanwhile, then refreshes the
// panel from the table; returns at once. Until the refresh the panel's other operations do
// nothing.
void ClearSidePanel(const SidePanel& panel);
// Runs the name delete for the selected entry (the empty name when none is selected), then
// refreshes on the same controls while they are still open.
void DeleteSidePanelEntry(const SidePanel& panel);
// Closes the panel window, which destroys it with its list, timer and database controls.
void CloseSidePanel(const SidePanel& panel);
