#pragma once
// Changing some of the runtime settings and keeping the others, for a test that needs one wait
// of its own.

#include "runtime/runtime_settings.h"

template <class Change> void ChangeRuntimeSettings(Change change)
{
    RuntimeSettings settings = CurrentRuntimeSettings();
    change(settings);
    SetRuntimeSettings(settings);
}
