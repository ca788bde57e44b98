#pragma once
// A pane's page filling the screen at its own request (a video's fullscreen button), and back.

#include <QKeySequence>
#include <QList>

class BrowserPane;

// Lets the pane's page go fullscreen: the pane moves into a frameless window over the whole
// screen, and comes back to its window, place, stacking place and visibility when the page
// leaves fullscreen, Esc is pressed, or the pane is hidden meanwhile. One pane at a time; a
// hidden pane's request is refused. UI thread, once per pane.
void AllowFullscreen(BrowserPane* pane);
// The pane that fills the screen now, or nullptr. UI thread.
BrowserPane* FullscreenPane();
// Puts a fullscreen pane back at once and tells its page; nothing when none fills the screen.
// UI thread.
void LeaveFullscreen();
// Keys that the screen-filling window takes and drops, so they reach neither the page nor,
// handed back by the page late, the pane's own window once it is back. UI thread.
void SetKeysInertInFullscreen(const QList<QKeySequence>& keys);
