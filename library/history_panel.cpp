// The history panel.
#include "library/history_panel.h"

#include "library/panel_dock.h"
#include "library/side_panel.h"
#include "ui/form.h"

using namespace Qt::StringLiterals;

// Describes the history panel as one SidePanel record and passes it to the shared side-panel
// functions, which do the work for every public call here. The layout reaches the same calls
// through the action names in HistoryPanelHandlers. What sets this panel apart therefore lies in
// the record's fields.
static const SidePanel& HistoryPanel()
{
    // Built on the first call; handlers takes the function itself, so the action table is not
    // built along with the record.
    static const SidePanel panel {
        .window = u"history panel"_s,
        .connection = u"历史记录数据库"_s,
        .recordset = u"历史记录记录集"_s,
        .list = u"历史记录列表框"_s,
        .listQuery = LibraryStatement::HistoryList,
        .clear = LibraryStatement::HistoryClear,
        .nameQuery = LibraryStatement::HistoryNameQuery,
        .nameDelete = LibraryStatement::HistoryNameDelete,
        .placeholder = u"您还没有任何查看电影"_s,
        .reportsUnreadableList = true,
        .handlers = HistoryPanelHandlers,
    };
    return panel;
}

void ShowHistoryPanel() { ShowSidePanel(HistoryPanel()); }
void RefreshHistoryPanel() { RefreshSidePanel(HistoryPanel()); }
void RefreshHistoryPanelIfVisible() { RefreshSidePanelIfVisible(HistoryPanel()); }
void LoadHistoryList() { LoadSidePanelList(HistoryPanel()); }
void OpenHistoryEntry() { OpenSidePanelEntry(HistoryPanel()); }
void ClearHistory() { ClearSidePanel(HistoryPanel()); }
void DeleteHistoryEntry() { DeleteSidePanelEntry(HistoryPanel()); }
void CloseHistoryPanel() { CloseSidePanel(HistoryPanel()); }

const Handlers& HistoryPanelHandlers()
{
    static const Handlers handlers = [] {
        Handlers h;
        // DockPanel finds the window anew at each call: closing destroys the panel, so a pointer
        // kept in this static table would dangle.
        h.actions = {
            { u"RefreshHistoryPanel"_s, RefreshHistoryPanel },
            { u"DockPanel"_s, [] { DockPanel(FindWindow(HistoryPanel().window)); } },
            { u"OpenHistoryEntry"_s, OpenHistoryEntry },
            { u"ClearHistory"_s, ClearHistory },
            { u"DeleteHistoryEntry"_s, DeleteHistoryEntry },
            { u"CloseHistoryPanel"_s, CloseHistoryPanel },
        };
        return h;
    }();
    return handlers;
}
