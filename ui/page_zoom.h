#pragma once
// Zooming a pane's page, 25 % to 300 % in the steps browsers use, remembered per site host in the
// user's settings and given to every page of that host that loads in any pane.

#include <QString>

class BrowserPane;
class QUrl;

enum class ZoomChange { In, Out, Reset };

// The zoom one step on from percent; Reset gives 100. Any thread.
int SteppedZoom(int percent, ZoomChange change);
// The host a page's zoom is kept under: an http or https page's host, else empty (a local page's
// zoom is not kept). Any thread.
QString ZoomHost(const QUrl& address);

// Gives the pane the kept zoom of each host it goes to, and zooms it on Ctrl + wheel instead of
// the engine's own steps. UI thread, once per pane.
void AllowPageZoom(BrowserPane* pane);
// Zooms the pane's page one step (and every pane showing the same host), keeps the new zoom for
// its host and says it over the pane. UI thread.
void ZoomPane(BrowserPane* pane, ZoomChange change);
// The pane's zoom in percent. UI thread.
int PaneZoom(const BrowserPane* pane);
