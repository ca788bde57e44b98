#pragma once
// The video site's address, fetched from the content server once at start-up.

#include <QString>

// The base address of the site, ending in "/" when the server publishes it so; empty until
// fetched or when the fetch failed. UI thread.
QString SiteAddress();
void SetSiteAddress(const QString& address);

// Downloads the site address, keeps it, and sends the main pane to it. UI thread; blocks for
// at most the download time-outs.
void FetchSiteAddress();
