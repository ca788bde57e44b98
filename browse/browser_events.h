#pragma once
// What the main and play panes do when pages load or ask for new windows.

#include <functional>
#include <optional>

// What a film detail page that has loaded in the main pane sets going (the watch history).
// Set once at start-up. UI thread.
void SetFilmPageLoadedAction(std::function<void()> action);

void OnMainPaneLoadBegin();
void OnMainPaneLoadComplete();
std::optional<bool> OnMainPaneNewWindow();
void OnPlayPaneLoadBegin();
void OnPlayPaneLoadComplete();
