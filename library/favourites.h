// Adding the film now in the main pane to the favourites.
#pragma once

// The menu item 加入收藏: stores CurrentPageTitle with the address it was fetched from in 我的收藏
// and refreshes a visible favourites panel; a name that is already a favourite is refused with a
// message. A file that cannot be opened, or an add that could not be written, is reported and
// stores nothing. UI thread; holds LibraryLock throughout, and runs a modal loop for a message.
void AddToFavourites();
