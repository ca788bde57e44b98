#pragma once
// The one web profile that every browser pane shares.

class QWebEngineProfile;

// Persistent (cookies, local storage, a bounded cache) under the user's data directory, so a
// sign-in on the site survives a restart. UI thread. Lives until the process ends.
QWebEngineProfile* BrowserProfile();
