#pragma once
// The search box and the search label.

#include <QString>

inline constexpr char16_t kSearchPlaceholder[] = u"输入电影名称或演员搜索";

// The site's search page for a word: the word percent-encoded in GBK, the site's encoding,
// reserved characters included, so it reaches the server exactly as typed. Any thread.
QString SearchAddress(const QString& siteAddress, const QString& word);

void OnSearchBoxMouseDown();
void OnSearchBoxLostFocus();
void OnSearchBoxKeyDown(int keyCode);
void OnSearchButtonMouseDown();
