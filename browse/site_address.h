#pragma once
// The video site's address, fetched from the content server once at start-up.

#include <QString>

// The base address of the site, ending in "/" when the server publishes it so; empty until
// fetched or when the fetch failed. UI thread.
QString SiteAddress();
void SetSiteAddress(const QString& address);

// Begins downloading the site address file on a thread of its own, for FetchSiteAddress to take.
// Once, first thing in main(): it needs nothing of Qt.
void StartSiteAddressDownload();

// Downloads the site address file now and returns the address it gives (empty when it cannot be
// had), keeping nothing: for a command that needs the site's address without a window. Any
// thread; blocks for at most the download time-outs.
QString DownloadSiteAddress();

// Takes the site address (from the download StartSiteAddressDownload began, waiting only for
// what is left of it, or from one made now), keeps it, and sends the main pane to it. UI thread;
// blocks for at most the download time-outs.
void FetchSiteAddress();
