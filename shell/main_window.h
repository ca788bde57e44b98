#pragma once
// The main window's own events: creation, activation and deactivation.

#include <stop_token>

void OnMainWindowCreated();
void OnMainWindowActivated();
void OnMainWindowDeactivated();

// The hint thread: while the play pane shows, nudges the window to repaint it, then shows the
// white-screen hint and later the rest reminder. Honours a stop request at every step.
void ShowPlayHints(std::stop_token stop);

inline constexpr char16_t kWhiteScreenHint[] = u"                如果白屏请拖动一下窗口即可恢复";
inline constexpr char16_t kRestReminder[] = u"                电影虽然好看     但还是要注意休息哦";
