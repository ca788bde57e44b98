// The history panel: the recorded film pages, newest first, docked at the main window's right.
#pragma once

#include "ui/window_loader.h"

// All UI thread; each does nothing while the panel is not loaded (ShowHistoryPanel loads it).

// The image button 图形按钮1: loads the panel (creating it fills it) and shows it; an open panel
// is only shown.
void ShowHistoryPanel();
// Docks the panel, then fills its list: the panel's created event, and the last step but one of
// ClearHistory and DeleteHistoryEntry.
void RefreshHistoryPanel();
// RefreshHistoryPanel if the panel is visible at this moment: what a recorder asks the UI thread
// to run.
void RefreshHistoryPanelIfVisible();
// Fills 历史记录列表框 from 历史记录, newest first, or with "您还没有任何查看电影" when there is no
// row. A file that cannot be opened or read gives "连接数据库失败" (no title of its own) first.
// Runs a modal loop for that message.
void LoadHistoryList();
// An entry double-clicked: the main pane goes to the url of the row of that name (the empty
// address when none matches) and is shown.
void OpenHistoryEntry();
// 删除全部: deletes every history row, without asking, and refreshes.
void ClearHistory();
// 删除选中: deletes the rows named as the selected entry (the empty name when none is selected)
// and refreshes.
void DeleteHistoryEntry();
// 关闭: closes the panel, which destroys it; the next ShowHistoryPanel makes it afresh.
void CloseHistoryPanel();

// The handlers the panel's layout binds; its tick's DockPanel docks this panel.
const Handlers& HistoryPanelHandlers();
