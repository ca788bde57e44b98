// The favourites panel.
#include "library/favourites_panel.h"

#include "library/panel_dock.h"
#include "library/side_panel.h"
#include "ui/form.h"

using namespace Qt::StringLiterals;

// The one description of this panel that the functions below hand to the shared side panel code;
// what sets favourites apart is the statements, names and texts held here. It is built on the
// first call and lives until exit.
static const SidePanel& FavouritesPanel()
{
    // FavouritesPanelHandlers is named here, not called, and its table reaches this panel only
    // when an action runs, so neither static needs the other while it is being built.
    static const SidePanel panel {
        .window = u"favourites panel"_s,
        .connection = u"收藏数据库"_s,
        .recordset = u"收藏记录集"_s,
        .list = u"我的收藏列表框"_s,
        .listQuery = LibraryStatement::FavouritesList,
        .clear = LibraryStatement::FavouritesClear,
        .nameQuery = LibraryStatement::FavouritesNameQuery,
        .nameDelete = LibraryStatement::FavouritesNameDelete,
        .placeholder = u"您还没有任何收藏"_s,
        .reportsUnreadableList = false,
        .handlers = FavouritesPanelHandlers,
    };
    return panel;
}

void ShowFavouritesPanel() { ShowSidePanel(FavouritesPanel()); }
void RefreshFavouritesPanel() { RefreshSidePanel(FavouritesPanel()); }
void RefreshFavouritesPanelIfVisible() { RefreshSidePanelIfVisible(FavouritesPanel()); }
void LoadFavouritesList() { LoadSidePanelList(FavouritesPanel()); }
void OpenFavourite() { OpenSidePanelEntry(FavouritesPanel()); }
void ClearFavourites() { ClearSidePanel(FavouritesPanel()); }
void DeleteFavourite() { DeleteSidePanelEntry(FavouritesPanel()); }
void CloseFavouritesPanel() { CloseSidePanel(FavouritesPanel()); }

const Handlers& FavouritesPanelHandlers()
{
    // The lambda runs once, on the first call; later calls return the same table, so the reference
    // stays valid.
    static const Handlers handlers = [] {
        Handlers h;
        h.actions = {
            { u"RefreshFavouritesPanel"_s, RefreshFavouritesPanel },
            { u"DockPanel"_s, [] { DockPanel(FindWindow(FavouritesPanel().window)); } },
            { u"OpenFavourite"_s, OpenFavourite },
            { u"ClearFavourites"_s, ClearFavourites },
            { u"DeleteFavourite"_s, DeleteFavourite },
            { u"CloseFavouritesPanel"_s, CloseFavouritesPanel },
        };
        return h;
    }();
    return handlers;
}
