#pragma once
// Showing a page's film alone: the video (or, when the film plays in a frame, that frame) fills
// the page's whole view, everything else of the page hidden; and the page as it was again.

class QWebEnginePage;

// Marks the film and hides the rest with a style sheet of the program's own; nothing changes
// when the page has no video or frame. UI thread; returns at once.
void ShowFilmAlone(QWebEnginePage* page);
// Takes the marks and the style sheet away again, leaving the page exactly as it was. UI thread.
void ShowWholePage(QWebEnginePage* page);
