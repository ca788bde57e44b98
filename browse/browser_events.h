#pragma once
// What the main and play panes do when pages load or ask for new windows.

#include <QString>

#include <functional>
#include <optional>

// What a film detail page that has loaded in the main pane sets going (the watch history), given
// that page's address. The handler table binds it. UI thread.
using FilmPageLoaded = std::function<void(const QString& address)>;

void OnMainPaneLoadBegin();
// Offers the favourites add on any detail page, calls filmPageLoaded with the address of a film
// page that loaded, and takes the loading mask away. UI thread.
void OnMainPaneLoadComplete(const FilmPageLoaded& filmPageLoaded);
std::optional<bool> OnMainPaneNewWindow();
void OnPlayPaneLoadBegin();
void OnPlayPaneLoadComplete();
