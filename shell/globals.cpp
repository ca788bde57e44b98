/*
 * Empties the program-wide state at start and exit; a stop source without state makes
 * request_stop() do nothing.
 */
#include "shell/globals.h"

#include "library/current_page_title.h"
#include "ui/menu_hook.h"

std::stop_source HintThreadHandle { std::nostopstate };

void ResetGlobals()
{
    HintThreadHandle = std::stop_source(std::nostopstate);
    HookList.Release();
    SetCurrentPageTitle({});
}

void ReleaseGlobals()
{
    HookList.Release();
    ReleaseCurrentPageTitle();
}
