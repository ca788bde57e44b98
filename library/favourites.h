// Adding the film now in the main pane to the favourites.
#pragma once

#include <QString>

// The menu item 加入收藏: stores CurrentPageTitle with the address it was fetched from in 我的收藏
// and refreshes a visible favourites panel; a name that is already a favourite (as shown) is
// refused with a message. A file that cannot be opened, or an add that could not be written, is
// reported and stores nothing. With no current page title yet, the title of the page now in the
// main pane (mainPaneAddress, which the caller reads) is downloaded on a worker and the add
// follows on the UI thread once it has come (at most the download time-out later); a page that
// gives no name adds nothing, and says nothing.
// UI thread; holds LibraryLock for the add, and runs a modal loop for a message.
void AddToFavourites(const QString& mainPaneAddress);
