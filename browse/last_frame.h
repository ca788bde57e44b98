#pragma once
// A pane's last picture, kept while its page is away and shown over it while the page reloads.

class BrowserPane;

// Keeps what the pane shows now, if it shows a page; forgets any earlier picture otherwise. UI
// thread; blocks for one grab of the pane's picture (a few milliseconds).
void KeepLastFrame(BrowserPane* pane);

// Puts the kept picture in the place of a pane about to be shown and paints it on screen before
// returning, so that it is seen while showing the pane brings its page back (a discarded page
// starts a new renderer and page widget, which holds the window's next paint back by tens of
// milliseconds);
// CoverUntilLoaded then takes it over. Nothing when the pane shows already, is covered already or
// has no picture kept. UI thread; blocks for the picture's decoding and one paint.
void ShowLastFrameInPlace(BrowserPane* pane);

// Takes away a picture ShowLastFrameInPlace put up for a pane that stayed hidden. UI thread.
void DropLastFrameInPlace(BrowserPane* pane);

// Shows the kept picture over the pane until the pane's next load ends (or a few seconds, if it
// never does); nothing when none is kept. UI thread; returns at once.
void CoverUntilLoaded(BrowserPane* pane);

// Whether a kept picture covers the pane now. UI thread.
bool IsCoveredByLastFrame(const BrowserPane* pane);
