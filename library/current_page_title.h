#pragma once
// The title of the last film page whose title was fetched.

#include <QString>

// Read and replaced whole under LibraryLock. Any thread; a caller that holds LibraryLock
// already uses the Locked forms.
QString CurrentPageTitle();
void SetCurrentPageTitle(const QString& title);
QString CurrentPageTitleLocked();
