#pragma once
// Opening outside addresses in the system's web browser.

#include <QUrl>

#include <functional>

// Opens the address in the system browser when it is http or https; anything else is refused.
// UI thread. Gives whether it was handed on.
bool OpenExternalLink(const QUrl& address);
// Tests replace the system browser with their own receiver.
void SetExternalLinkOpener(std::function<void(const QUrl&)> opener);
