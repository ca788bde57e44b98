#pragma once
// The main window's own events: creation, activation and deactivation.

#include <chrono>
#include <stop_token>

void OnMainWindowCreated();
void OnMainWindowActivated();
void OnMainWindowDeactivated();

// The hint thread: while the play pane shows, nudges the window to repaint it, then shows the
// white-screen hint and later the rest reminder. Honours a stop request at every step.
void ShowPlayHints(std::stop_token stop);

struct HintWaits {
    std::chrono::milliseconds first { 2000 };
    std::chrono::milliseconds jitter { 100 };
    std::chrono::milliseconds hint { 10000 };
};
// Tests shorten the waits. UI thread, before the window is activated.
void SetHintWaits(const HintWaits& waits);

inline constexpr char16_t kWhiteScreenHint[] = u"                如果白屏请拖动一下窗口即可恢复";
inline constexpr char16_t kRestReminder[] = u"                电影虽然好看     但还是要注意休息哦";
