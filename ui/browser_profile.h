#pragma once
// The one web profile that every browser pane shares.

#include <functional>

class QObject;
class QString;
class QUrl;
class QWebEnginePage;
class QWebEngineProfile;

// Asked before each navigation of a page's frames (links, scripts, redirects, history moves and
// addresses given to the page); false refuses it, and the engine hands nothing on elsewhere.
using NavigationCheck = std::function<bool(const QUrl& address, bool mainFrame)>;

// Why the profile may not keep its files in a folder (a folder of another user, reached through a
// link or a shared data folder); empty when it may.
using ProfileFolderCheck = std::function<QString(const QString& folder)>;

// Given once at start, before the first pane: the profile keeps its files only where the check
// allows. Without a check every folder is allowed. UI thread.
void SetProfileFolderCheck(ProfileFolderCheck check);

// Persistent (cookies, local storage, a bounded cache) under the user's data directory, so a
// sign-in on the site survives a restart; off the record (nothing written, nothing kept) when
// the folder check refuses the data folder, the profile's folder or its cache folder, which is
// said once on standard error. UI thread. Lives until CloseBrowserProfile().
QWebEngineProfile* BrowserProfile();

// A page of that profile, owned by owner, whose navigations pass the check. UI thread.
QWebEnginePage* NewBrowserPage(QObject* owner, NavigationCheck check);

// Writes what the engine still holds back (it keeps new cookies up to half a minute before
// storing them) by closing the profile; the process can then end at once. Pages of the profile
// go with it; no pane may be made afterwards. UI thread, at exit; waits a moment for the engine,
// and when a cookie changed since the cookie file was written, until it is (at most 1.5 s).
void CloseBrowserProfile();
