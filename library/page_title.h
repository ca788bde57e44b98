// The title of a film page: cut from the page text exactly as it stands.
#pragma once

#include <QString>

// The text between the first "<title>" and the first "</title>" (letter case counts), unchanged:
// nothing trimmed, nothing decoded. With 1-based positions p1, p2 (-1 for an absent tag) it is
// the n = p2 - p1 - 7 characters from p1 + 7, empty when n <= 0; so a page with "</title>" but
// no "<title>" gives the characters from position 6 up to that tag. Pure; any thread.
QString CutTitle(const QString& page);

// Downloads address (a film page may be large: kPageMaxBytes), decodes it by the character set it
// declares (HTTP header, then <meta>, GBK when none) and cuts its title, cleaned (NameFromTitle)
// for showing and passing on. Empty when there is no name to give: the download failed or answered
// an error status, or the title is empty or only white space. Any thread but the UI thread: blocks
// on the network up to the download time-out.
QString PageTitleAt(const QString& address);
