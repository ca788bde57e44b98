// The history panel (the recorded film pages, newest first) and the favourites panel (the films
// the user added, in the order the database gives them), docked in the same place at the main
// window's right.
#pragma once

#include "ui/window_loader.h"

#include <QString>

// All UI thread; each does nothing while its panel is not loaded.
//
// In each panel: a double-clicked entry sends the main pane to the url of the row of that name
// (the empty address when none matches) and shows it; 删除全部 deletes every row and 删除选中 the
// rows named as the selected entry (the empty name when none is selected), without asking, and
// refresh; the close label closes the panel, which destroys it. An empty table shows
// "您还没有任何查看电影" or "您还没有任何收藏"; a history file that cannot be opened or read says
// "连接数据库失败" (no title of its own) first, running a modal loop, while the favourites panel
// shows its placeholder without a word.

// The image buttons 图形按钮1 and 收藏: load the panel (creating it docks and fills it) and show
// it; an open panel is only shown.
void ShowHistoryPanel();
void ShowFavouritesPanel();
// Docks and refills the favourites panel if it is visible at this moment: what follows an add to
// the favourites that could not open the file.
void RefreshFavouritesPanelIfVisible();
// Fills 历史记录列表框 from 历史记录, its first page.
void LoadHistoryList();
// A row just written to 历史记录 by a recorder, or to 我的收藏 by the favourites add: the open
// panel's list shows it in its place (a recorded film on top, a favourite at the end once the end
// has been read), without reading the list again. Nothing while that panel is not loaded.
void ShowRecordedHistoryRow(qint64 id, const QString& name);
void ShowAddedFavourite(qint64 id, const QString& name);

// The handlers each panel's layout binds; its tick's DockPanel docks that panel.
const Handlers& HistoryPanelHandlers();
const Handlers& FavouritesPanelHandlers();
