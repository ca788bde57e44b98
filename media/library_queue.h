#pragma once
// One worker thread that runs the players' library work in the order it was given, off the UI
// thread: a position read before the writes that follow it, a pause's write before the page-gone
// one.

#include <functional>

// Queues work; the thread starts with the first piece, so a run without video has none. False
// when the system gives no thread for it: the work never runs, and a later piece tries again. Any
// thread; never blocks on the work. The thread is abandoned at exit, like every worker.
bool RunInLibraryQueue(std::function<void()> work);
