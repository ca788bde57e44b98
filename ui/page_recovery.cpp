/*
 * Decides from the times of two deaths whether a page is loaded again.
 */
#include "ui/page_recovery.h"

#include "runtime/runtime_settings.h"

AfterPageDeath NextStepAfterPageDeath(std::optional<PageDeathClock::time_point> previousDeath,
    PageDeathClock::time_point now, PageDeathClock::duration window)
{
    // With a window of 10 s, deaths 10 s apart still reload.
    if (previousDeath && now - *previousDeath < window)
        return AfterPageDeath::ShowNotice;
    return AfterPageDeath::Reload;
}

PageDeathClock::duration PageDeathWindow() { return CurrentRuntimeSettings().pageDeathWindow; }
