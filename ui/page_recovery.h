#pragma once
// What a pane does when the process of its page dies: load the page again once, and when it
// dies again soon after, show a notice of ours with a retry instead of trying on and on.

#include <chrono>
#include <optional>

enum class AfterPageDeath { Reload, ShowNotice };

using PageDeathClock = std::chrono::steady_clock;

// Reload, unless the previous death lies less than `window` back. Pure.
AfterPageDeath NextStepAfterPageDeath(std::optional<PageDeathClock::time_point> previousDeath,
    PageDeathClock::time_point now, PageDeathClock::duration window);

// How close two deaths must come to stop reloading. Any thread.
PageDeathClock::duration PageDeathWindow();
