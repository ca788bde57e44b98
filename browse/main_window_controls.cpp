/*
 * Looks the main window's controls and menus up by name on each call and keeps no pointer between
 * calls. The accessors share one template, which asks for the current main window and then
 * searches it, so a result is good only for as long as that window and control live. The menu
 * functions take the same route and pass on what the form returns.
 */
#include "browse/main_window_controls.h"

#include "ui/browser_pane.h"
#include "ui/edit_box.h"
#include "ui/form.h"
#include "ui/image_button.h"
#include "ui/labels.h"
#include "ui/main_window_names.h"
#include "ui/window_loader.h"

using namespace Qt::StringLiterals;

namespace {
template <class Kind> Kind* Control(const QString& name)
{
    // Asked for again on each call, because the window can go between two of them; callers test
    // the result before they use it.
    Form* window = MainWindow();
    return window ? window->Get<Kind>(name) : nullptr;
}
}

BrowserPane* MainPane() { return Control<BrowserPane>(MainWindowNames().mainPane); }
BrowserPane* PlayPane() { return Control<BrowserPane>(MainWindowNames().playPane); }
BrowserPane* NewsPane() { return Control<BrowserPane>(MainWindowNames().newsPane); }
BrowserPane* TvPane() { return Control<BrowserPane>(MainWindowNames().tvPane); }
QWidget* PlayPlaceholder() { return Control<QWidget>(MainWindowNames().playPlaceholder); }
Label* PlayHintStrip() { return Control<Label>(MainWindowNames().playHintStrip); }
Label* LoadingMask() { return Control<Label>(MainWindowNames().loadingMask); }
TransparentLabel* TvListHint() { return Control<TransparentLabel>(MainWindowNames().tvListHint); }
TransparentLabel* TipsLabel() { return Control<TransparentLabel>(MainWindowNames().tipsLabel); }
LinkLabel* AnnouncementLabel() { return Control<LinkLabel>(MainWindowNames().announcementLabel); }
EditBox* SearchBox() { return Control<EditBox>(MainWindowNames().searchBox); }
ImageButton* PlayTab() { return Control<ImageButton>(MainWindowNames().playTab); }
ImageButton* MoviesTab() { return Control<ImageButton>(MainWindowNames().moviesTab); }
ImageButton* TvTab() { return Control<ImageButton>(MainWindowNames().tvTab); }
ImageButton* NewsTab() { return Control<ImageButton>(MainWindowNames().newsTab); }
ImageButton* FavouritesTab() { return Control<ImageButton>(MainWindowNames().favouritesTab); }

QAction* AddToFavouritesItem()
{
    // The item is found by two names, first its menu's and then its own.
    Form* window = MainWindow();
    return window ? window->MenuItem(MainWindowNames().pageMenu, MainWindowNames().addToFavourites)
                  : nullptr;
}

QAction* PopupPageMenuAt(const QPoint& screenPosition)
{
    // A null result can mean that nothing was chosen or that there is no main window; callers
    // cannot tell the two apart.
    Form* window = MainWindow();
    return window ? window->PopupMenuAt(MainWindowNames().pageMenu, screenPosition) : nullptr;
}

QAction* PopupPlayPaneMenuAt(const QPoint& screenPosition)
{
    Form* window = MainWindow();
    return window ? window->PopupMenuAt(MainWindowNames().playPaneMenu, screenPosition) : nullptr;
}

QString MainPaneAddress()
{
    const BrowserPane* pane = MainPane();
    return pane ? pane->Address() : QString();
}
