/*
 * Runs a script in a page that makes one video or iframe fill the view and hides the rest. Each
 * run first removes the marks and style sheet of an earlier one, so calls may repeat or alternate.
 * Videos are chosen by score: a paused one of 7200 s scores 7200, a playing one of 30 s scores
 * 1000000030 and wins. When the best video is paused, or there is none, the iframe with the
 * largest area is taken; if no iframe has an area, the paused video stays chosen.
 */
#include "ui/film_alone.h"

#include <QWebEnginePage>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace {

// Runs in the program's own script world: the page's scripts see the marks on its elements but
// none of this code. `on`: mark the film; always: take any earlier marks away first.
const QString kScript = uR"js((function (on) {
    var mark = 'data-tessik-film-alone', holder = 'data-tessik-film-holder';
    var old = document.getElementById('tessik-film-alone');
    if (old) old.remove();
    [mark, holder].forEach(function (name) {
        document.querySelectorAll('[' + name + ']').forEach(function (e) { e.removeAttribute(name); });
    });
    if (!on) return true;
    // The film: the playing video that lasts longest; else the largest frame, where players of
    // other hosts play; else the longest video at all.
    var film = null, best = -1;
    document.querySelectorAll('video').forEach(function (v) {
        var length = isFinite(v.duration) ? v.duration : 0;
        var score = (v.paused ? 0 : 1e9) + length;
        if (score > best) { best = score; film = v; }
    });
    if (!film || film.paused) {
        var area = 0;
        document.querySelectorAll('iframe').forEach(function (f) {
            var r = f.getBoundingClientRect();
            if (r.width * r.height > area) { area = r.width * r.height; film = f; }
        });
    }
    if (!film) return false;
    film.setAttribute(mark, '');
    document.documentElement.setAttribute(holder, '');
    for (var e = film.parentElement; e; e = e.parentElement) e.setAttribute(holder, '');
    var style = document.createElement('style');
    style.id = 'tessik-film-alone';
    style.textContent =
        'html[' + holder + '], html[' + holder + '] body { overflow: hidden !important; background: #000 !important; }' +
        'html[' + holder + '] body * { visibility: hidden !important; }' +
        // What would make the film's place relative to an ancestor instead of the view.
        '[' + holder + '] { transform: none !important; filter: none !important; perspective: none !important;' +
        ' contain: none !important; clip-path: none !important; will-change: auto !important; }' +
        // As specific as the rule that hides the rest, and later, so it wins over it.
        'html[' + holder + '] [' + mark + '] { visibility: visible !important; position: fixed !important; left: 0 !important;' +
        ' top: 0 !important; right: auto !important; bottom: auto !important; width: 100vw !important;' +
        ' height: 100vh !important; max-width: none !important; max-height: none !important;' +
        ' min-width: 0 !important; min-height: 0 !important; margin: 0 !important; padding: 0 !important;' +
        ' border: 0 !important; z-index: 2147483647 !important; object-fit: contain !important;' +
        ' background: #000 !important; transform: none !important; }' +
        'html[' + holder + '] [' + mark + '] * { visibility: visible !important; }';
    (document.head || document.documentElement).appendChild(style);
    return true;
}))js"_s;

// The script text is a function in parentheses, so adding "(true)" or "(false)" calls it with that
// value.
void Run(QWebEnginePage* page, bool on)
{
    // No callback is given, so the script's result is dropped: a caller does not learn that no
    // film was found.
    page->runJavaScript(
        kScript + (on ? u"(true)"_s : u"(false)"_s), QWebEngineScript::ApplicationWorld);
}

}

// The film is chosen at the moment of the call. The marks belong to the current document, so a
// page loaded later needs a new call.
void ShowFilmAlone(QWebEnginePage* page) { Run(page, true); }

// With false the script returns right after its clean-up, so a page without marks is left
// unchanged.
void ShowWholePage(QWebEnginePage* page) { Run(page, false); }
