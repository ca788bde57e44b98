/*
 * Keeps two strings that change together under LibraryLock. A caller needing a matching pair holds
 * the lock across both Locked reads.
 */
#include "library/current_page_title.h"

#include "library/library_lock.h"

#include <mutex>

namespace {
QString g_currentPageTitle;
QString g_currentPageTitleAddress;
}

QString CurrentPageTitle()
{
    std::lock_guard lock(LibraryLock);
    return g_currentPageTitle;
}

QString CurrentPageTitleLocked() { return g_currentPageTitle; }

QString CurrentPageTitleAddressLocked() { return g_currentPageTitleAddress; }

void SetCurrentPageTitle(const QString& title, const QString& address)
{
    std::lock_guard lock(LibraryLock);
    g_currentPageTitle = title;
    g_currentPageTitleAddress = address;
}

void ReleaseCurrentPageTitle()
{
    // When taken, the lock lasts until return, so no reader sees only one string emptied.
    const std::unique_lock lock(LibraryLock, std::try_to_lock);
    if (!lock)
        return;
    g_currentPageTitle.clear();
    g_currentPageTitleAddress.clear();
}
