/*
 * Ties the main window's definition to the functions that answer it. A table maps handler names to
 * functions, with key presses and new-window requests in lists apart from the argument-free
 * actions. LoadMainWindow() gives the table to the window loader and, when the window is new,
 * connects the side panels' open requests to its main pane.
 */
#include "shell/handlers.h"

#include "browse/browser_events.h"
#include "browse/main_window_controls.h"
#include "browse/navigation.h"
#include "browse/panes.h"
#include "browse/search.h"
#include "library/favourites.h"
#include "library/history_recorder.h"
#include "library/library_controls.h"
#include "library/side_panel_requests.h"
#include "library/side_panels.h"
#include "shell/chrome.h"
#include "shell/main_window.h"
#include "ui/form.h"
#include "ui/main_window_names.h"
#include "ui/window_loader.h"

using namespace Qt::StringLiterals;

const Handlers& MainWindowHandlers()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Handlers handlers = [] {
        Handlers h;
        // The keys are plain strings matched with the window's definition: renaming a function
        // changes nothing there, but a changed key must change in both places. The lambdas that
        // call MainPaneAddress() ask for the address when the event comes, not when the table is
        // built.
        h.actions = {
            { u"OnMainWindowCreated"_s, OnMainWindowCreated },
            { u"OnMainWindowActivated"_s, OnMainWindowActivated },
            { u"OnMainWindowDeactivated"_s, OnMainWindowDeactivated },
            { u"OnPlayTabClick"_s, OnPlayTabClick },
            { u"OnMoviesTabClick"_s, OnMoviesTabClick },
            { u"OnTvTabClick"_s, OnTvTabClick },
            { u"OnNewsTabClick"_s, OnNewsTabClick },
            { u"OnSearchBoxMouseDown"_s, OnSearchBoxMouseDown },
            { u"OnSearchBoxLostFocus"_s, OnSearchBoxLostFocus },
            { u"OnSearchButtonMouseDown"_s, OnSearchButtonMouseDown },
            { u"OnMainPaneLoadBegin"_s, OnMainPaneLoadBegin },
            // A film page that loaded goes to the history with the address it loaded at.
            { u"OnMainPaneLoadComplete"_s, [] { OnMainPaneLoadComplete(AddToHistory); } },
            { u"OnPlayPaneLoadBegin"_s, OnPlayPaneLoadBegin },
            { u"OnPlayPaneLoadComplete"_s, OnPlayPaneLoadComplete },
            { u"GoForward"_s, GoForward },
            { u"GoBack"_s, GoBack },
            { u"GoHome"_s, GoHome },
            { u"ReloadPage"_s, ReloadPage },
            { u"OnPlayPaneMenu"_s, OnPlayPaneMenu },
            { u"OnCloseLabelMouseDown"_s, OnCloseLabelMouseDown },
            { u"OnMinimizeLabelMouseDown"_s, OnMinimizeLabelMouseDown },
            { u"OnCopyrightLabelMouseDown"_s, OnCopyrightLabelMouseDown },
            { u"ShowHistoryPanel"_s, ShowHistoryPanel },
            { u"ShowFavouritesPanel"_s, ShowFavouritesPanel },
            { u"AddToFavourites"_s, [] { AddToFavourites(MainPaneAddress()); } },
            { u"AddToHistory"_s, [] { AddToHistory(MainPaneAddress()); } },
        };
        h.keyDown = { { u"OnSearchBoxKeyDown"_s, OnSearchBoxKeyDown } };
        h.newWindow = { { u"OnMainPaneNewWindow"_s, OnMainPaneNewWindow } };
        return h;
    }();
    return handlers;
}

// Does nothing for a null window. Calling it twice for one window would connect twice, and each
// request would then open its page twice.
void LinkLibraryToMainPane(Form* window)
{
    // Bound to the window: a panel left over from a window that is gone opens nothing.
    if (window)
        QObject::connect(&SidePanelRequests::Instance(), &SidePanelRequests::OpenInMainPane, window,
            OpenInMainPane);
}

void LoadMainWindow(ShowWhen when)
{
    RegisterLibraryControlKinds();
    // A window that was there already is linked already.
    const bool loaded = MainWindow();
    // Whether a window existed has to be asked before this call; afterwards MainWindow() could not
    // tell a new window from an earlier one.
    Form* window = LoadWindow(MainWindowNames().window, MainWindowHandlers(), when);
    if (!loaded)
        LinkLibraryToMainPane(window);
}
