#pragma once
// The title of the last film page whose title was fetched, and the address it was fetched from.

#include <QString>

// Read and replaced whole under LibraryLock, title and address together, so that a reader never
// pairs one page's title with another page's address. Any thread; a caller that holds LibraryLock
// already uses the Locked forms.
QString CurrentPageTitle();
void SetCurrentPageTitle(const QString& title, const QString& address = {});
QString CurrentPageTitleLocked();
QString CurrentPageTitleAddressLocked();

// Empties both at exit, unless a worker holds LibraryLock: ending never waits for one, and the
// text goes with the process. UI thread.
void ReleaseCurrentPageTitle();
