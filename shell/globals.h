#pragma once
// Program-wide state that lives from start to exit.

#include <stop_token>

// The newest hint thread's stop request; the thread itself is detached.
extern std::stop_source HintThreadHandle;

// Puts every global at its empty start value. UI thread, at start.
void ResetGlobals();
// Releases them in order: the hook records, the current page title; waits for
// no worker (a title a worker holds under LibraryLock is left to go with the process).
// UI thread, at exit, once no hooked window can receive anything more.
void ReleaseGlobals();
