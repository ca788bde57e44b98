#pragma once
// Which texts give a site address, and which addresses are the site's (no widgets).

#include <QString>

// The site address that a content server's text gives: the text without the blanks around it,
// when that is an http or https address with a host; anything else gives the empty address,
// as a failed download does. Pure.
QString SiteAddressFromText(const QString& text);

// Whether the address is one of the site's: the same scheme, host and port as the site address
// and a path that starts with its path. An empty site address has no addresses. Pure.
bool IsAddressOfSite(const QString& address, const QString& siteAddress);

// Whether the address is one of the site's film pages, the pages the program records and keeps
// as favourites: an address of the site (IsAddressOfSite) whose text holds "detail1". Pure.
bool IsFilmPageOfSite(const QString& address, const QString& siteAddress);
