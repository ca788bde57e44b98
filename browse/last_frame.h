#pragma once
// A pane's last picture, kept while its page is away and shown over it while the page reloads.

class BrowserPane;

// Keeps what the pane shows now, if it shows a page; forgets any earlier picture otherwise. UI
// thread; blocks for one grab of the pane's picture (a few milliseconds).
void KeepLastFrame(BrowserPane* pane);

// Shows the kept picture over the pane until the pane's next load ends (or a few seconds, if it
// never does); nothing when none is kept. UI thread; returns at once.
void CoverUntilLoaded(BrowserPane* pane);

// Whether a kept picture covers the pane now. UI thread.
bool IsCoveredByLastFrame(const BrowserPane* pane);
