#pragma once
// The one web profile that every browser pane shares.

class QObject;
class QWebEnginePage;
class QWebEngineProfile;

// Persistent (cookies, local storage, a bounded cache) under the user's data directory, so a
// sign-in on the site survives a restart. UI thread. Lives until CloseBrowserProfile().
QWebEngineProfile* BrowserProfile();

// A page of that profile, owned by owner. UI thread.
QWebEnginePage* NewBrowserPage(QObject* owner);

// Writes what the engine still holds back (it keeps new cookies up to half a minute before
// storing them) by closing the profile; the process can then end at once. Pages of the profile
// go with it; no pane may be made afterwards. UI thread, at exit; waits a moment for the engine.
void CloseBrowserProfile();
