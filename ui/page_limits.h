#pragma once
// What the panes' pages may do beyond showing themselves: as little as a movie box needs. The
// engine is old and the pages are a third party's, with its advertising: no permission, no
// download, no plugin, no untrusted certificate, no window the user did not ask for.

class QWebEnginePage;
class QWebEngineProfile;

// Settings and download refusal for the profile every pane shares: no plugins or PDF viewer, no
// script access to the clipboard, no windows opened by scripts on their own, WebRTC on public
// interfaces only, no favicons fetched; every download a page starts is cancelled before
// anything is written or asked. Fullscreen, scripts, video and cookies stay as they are. UI
// thread, once, when the profile is made.
void LimitProfile(QWebEngineProfile* profile);

// For one page of that profile: each permission it asks for (location, notifications, camera,
// microphone, screen capture, mouse lock) is denied at once, and a certificate error is
// refused, never overridden. UI thread, once per page.
void LimitPage(QWebEnginePage* page);
