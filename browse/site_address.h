#pragma once
// The video site's address, fetched from the content server once at start-up.

#include <QString>

// The base address of the site, ending in "/" when the server publishes it so; empty until
// fetched or when the fetch failed. UI thread.
QString SiteAddress();
void SetSiteAddress(const QString& address);

// The site address that a content server's text gives: the text without the blanks around it,
// when that is an http or https address with a host; anything else gives the empty address,
// as a failed download does. Pure.
QString SiteAddressFromText(const QString& text);

// Whether the address is one of the site's: the same scheme, host and port as the site address
// and a path that starts with its path. An empty site address has no addresses. Pure.
bool IsAddressOfSite(const QString& address, const QString& siteAddress);

// Begins downloading the site address file on a thread of its own, for FetchSiteAddress to take.
// Once, first thing in main(): it needs nothing of Qt.
void StartSiteAddressDownload();

// Takes the site address (from the download StartSiteAddressDownload began, waiting only for
// what is left of it, or from one made now), keeps it, and sends the main pane to it. UI thread;
// blocks for at most the download time-outs.
void FetchSiteAddress();
