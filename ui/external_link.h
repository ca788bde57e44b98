#pragma once
// Which addresses may be opened at all, and opening outside ones in the system's web browser.

#include <QUrl>

#include <functional>

// An http or https address with a host (the scheme in any case): the only kind that link
// labels, new-window links and the panes' navigations ever hand on. Pure.
bool IsWebAddress(const QUrl& address);

// Whether a pane may go to the address: a web address, one of the program's own local pages
// (under its tv folder) or the empty page. Everything else stays unopened. UI thread.
bool MayOpenInPane(const QUrl& address);

// Opens the address in the system browser when it is a web address; anything else is refused.
// UI thread. Gives whether it was handed on.
bool OpenExternalLink(const QUrl& address);
// Tests replace the system browser with their own receiver.
void SetExternalLinkOpener(std::function<void(const QUrl&)> opener);
