#pragma once
// The video site's address, fetched from the content server once at start-up.
//
// It belongs to the main window: FetchSiteAddress, as the window is created, is the one place
// that writes it, and it goes with the window. The panes, the search and the link checks read it
// through SiteAddress().

#include <QString>

// The main window's site address, ending in "/" when the server publishes it so; empty before
// FetchSiteAddress, when the fetch failed, and while there is no main window. UI thread.
QString SiteAddress();

// Begins downloading the site address file on a thread of its own, for FetchSiteAddress to take.
// Once, first thing in main(): it needs nothing of Qt.
void StartSiteAddressDownload();

// Downloads the site address file now and returns the address it gives (empty when it cannot be
// had), keeping nothing: for a command that needs the site's address without a window. Any
// thread; blocks for at most the download time-outs.
QString DownloadSiteAddress();

// Takes the site address (from the download StartSiteAddressDownload began, waiting only for
// what is left of it, or from one made now), keeps it with the main window, and sends the main
// pane to it. Nothing is kept while there is no main window. UI thread; blocks for at most the
// download time-outs.
void FetchSiteAddress();
