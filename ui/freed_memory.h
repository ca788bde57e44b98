#pragma once
// Giving the heap pages the program has freed back to the system.

// A moment after the last call, the C library is asked, on a worker, to return the free pages of
// its heaps: glibc keeps them for reuse, and a page load or a tab switch (a pane's renderer
// picture, a last-frame grab) leaves megabytes of them behind. Calls in a burst make one request.
// UI thread.
void ReturnFreedMemorySoon();
