#include "library/current_page_title.h"

#include "library/library_lock.h"

#include <mutex>

static QString g_currentPageTitle;

QString CurrentPageTitle()
{
    std::lock_guard lock(LibraryLock);
    return g_currentPageTitle;
}

QString CurrentPageTitleLocked() { return g_currentPageTitle; }

void SetCurrentPageTitle(const QString& title)
{
    std::lock_guard lock(LibraryLock);
    g_currentPageTitle = title;
}
