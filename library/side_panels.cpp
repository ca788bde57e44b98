// The history and favourites panels: the one side panel with each one's names (from its names
// file in ui/), statements, texts and handler names.
#include "library/side_panels.h"

#include "library/side_panel.h"

using namespace Qt::StringLiterals;

namespace {
using enum LibraryStatement;

// names; a page of the list, whether newest first, clear, name query, name delete; placeholder,
// whether an unreadable list is reported; handlers for created, open, clear, delete one, close.
const SidePanel kHistory { HistoryPanelNames(), HistoryPage, true, HistoryClear, HistoryNameQuery,
    HistoryNameDelete, u"您还没有任何查看电影"_s, true,
    { u"RefreshHistoryPanel"_s, u"OpenHistoryEntry"_s, u"ClearHistory"_s, u"DeleteHistoryEntry"_s,
        u"CloseHistoryPanel"_s } };
const SidePanel kFavourites { FavouritesPanelNames(), FavouritesPage, false, FavouritesClear,
    FavouritesNameQuery, FavouritesNameDelete, u"您还没有任何收藏"_s, false,
    { u"RefreshFavouritesPanel"_s, u"OpenFavourite"_s, u"ClearFavourites"_s, u"DeleteFavourite"_s,
        u"CloseFavouritesPanel"_s } };
}

const Handlers& HistoryPanelHandlers()
{
    static const Handlers handlers = SidePanelHandlers(kHistory);
    return handlers;
}

const Handlers& FavouritesPanelHandlers()
{
    static const Handlers handlers = SidePanelHandlers(kFavourites);
    return handlers;
}

void ShowHistoryPanel() { ShowSidePanel(kHistory, HistoryPanelHandlers()); }
void ShowFavouritesPanel() { ShowSidePanel(kFavourites, FavouritesPanelHandlers()); }
void RefreshFavouritesPanelIfVisible() { RefreshSidePanelIfVisible(kFavourites); }
void LoadHistoryList() { LoadSidePanelList(kHistory); }
void ShowRecordedHistoryRow(qint64 id, const QString& name)
{
    ShowWrittenSidePanelRow(kHistory, id, name);
}
void ShowAddedFavourite(qint64 id, const QString& name)
{
    ShowWrittenSidePanelRow(kFavourites, id, name);
}
