#pragma once
// The site's search page for a word (no widgets).

#include <QString>

// The site's search page for a word: the word percent-encoded in GBK, the site's encoding,
// reserved characters included, so it reaches the server exactly as typed. Any thread.
QString SearchAddress(const QString& siteAddress, const QString& word);
