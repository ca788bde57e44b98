// The favourites panel: the films the user added, docked at the main window's right like the
// history panel, in the same place.
#pragma once

#include "ui/window_loader.h"

// All UI thread; each does nothing while the panel is not loaded (ShowFavouritesPanel loads it).

// The image button 收藏: loads the panel (creating it fills it) and shows it; an open panel is
// only shown.
void ShowFavouritesPanel();
// Docks the panel, then fills its list: the panel's created event, the last step but one of
// ClearFavourites and DeleteFavourite, and after an add while the panel is visible.
void RefreshFavouritesPanel();
// RefreshFavouritesPanel if the panel is visible at this moment.
void RefreshFavouritesPanelIfVisible();
// Fills 我的收藏列表框 from 我的收藏 in the order the database gives the rows, or with
// "您还没有任何收藏" when there is none; a file that cannot be used gives the placeholder too,
// without a message.
void LoadFavouritesList();
// An entry double-clicked: the main pane goes to the url of the favourite of that name (the empty
// address when none matches) and is shown.
void OpenFavourite();
// 删除全部: deletes every favourite, without asking, and refreshes.
void ClearFavourites();
// 删除选中: deletes the favourites named as the selected entry (the empty name when none is
// selected) and refreshes.
void DeleteFavourite();
// 关闭我的收藏: closes the panel, which destroys it; the next ShowFavouritesPanel makes it afresh.
void CloseFavouritesPanel();

// The handlers the panel's layout binds; its tick's DockPanel docks this panel.
const Handlers& FavouritesPanelHandlers();
