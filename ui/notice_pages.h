#pragma once
// The program's own pages shown in a pane in place of a page that could not be shown. Each is
// one self-contained HTML text without scripts, dark like the site so the announcement line over
// the pane stays readable; the address in it is shown escaped and cut to a readable length.

#include <QString>
#include <QUrl>

// The page's process stopped twice in a row; a retry button goes to lastAddress. Pure.
QString PageStoppedNotice(const QUrl& lastAddress);

// The site at address could not be reached (refused, no answer, name unknown); a retry button
// goes to it again. Pure.
QString SiteUnreachableNotice(const QUrl& address);

// The site at address showed a security certificate that is not trusted, so it was not opened;
// nothing on the page goes on to it. Pure.
QString UntrustedCertificateNotice(const QUrl& address);
