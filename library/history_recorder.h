// Recording film pages in the watch history, and the current page title.
#pragma once

#include "library/page_title.h"

#include <QString>

// Downloads the page at address and cuts its title (PageTitleAt), then replaces CurrentPageTitle
// with it and that address under LibraryLock and returns it. Empty, and CurrentPageTitle left as
// it was, when the page gives no name (a failed download, an error status, a blank title). Worker
// threads only: blocks on the network.
QString FetchPageTitleOf(const QString& address);

// Fetches the title of the page at address, then, holding LibraryLock for the database steps
// only, writes the history row (title, address) on the main window's 历史数据库连接 and 记录集:
// the title's row, if any, gives way to a new one with the newest id. A page that gives no name
// is not recorded. Afterwards asks the UI thread, without waiting, to show the new row on top of
// the history panel's list if it is open. Nothing happens when the main window is gone or the
// file cannot be used, and nothing is shown. Worker threads only.
void RecordHistoryEntryOf(const QString& address);

// Starts RecordHistoryEntryOf(address) on a new thread and returns at once: what a film page
// that has loaded in the main pane sets going, and the history menu item. Its one download of
// the page gives both CurrentPageTitle and the history row. Any thread.
void AddToHistory(const QString& address);
