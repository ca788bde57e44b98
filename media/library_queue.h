#pragma once
// One worker thread that runs the players' library work in the order it was given, off the UI
// thread: a position read before the writes that follow it, a pause's write before the page-gone
// one.

#include <functional>

// Queues work; the thread starts with the first piece, so a run without video has none. Any
// thread; never blocks on the work. The thread is abandoned at exit, like every worker.
void RunInLibraryQueue(std::function<void()> work);
