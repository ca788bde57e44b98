#pragma once
// The search box and the search label.

#include <QString>

inline constexpr char16_t kSearchPlaceholder[] = u"输入电影名称或演员搜索";

void OnSearchBoxMouseDown();
void OnSearchBoxLostFocus();
void OnSearchBoxKeyDown(int keyCode);
void OnSearchButtonMouseDown();

// Puts the keyboard focus in the search box with its text selected, so typing replaces it. UI
// thread.
void FocusSearchBox();
