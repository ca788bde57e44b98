#include "browse/browser_events.h"

#include "browse/main_window_controls.h"
#include "browse/navigation.h"
#include "browse/panes.h"
#include "browse/site_address.h"
#include "remote/site_rules.h"
#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/labels.h"
#include "ui/window_loader.h"

#include <QAction>
#include <QTimer>

using namespace Qt::StringLiterals;

static void SetVisible(QWidget* control, bool visible)
{
    if (control)
        control->setVisible(visible);
}

static void OfferAddToFavourites()
{
    if (QAction* item = AddToFavouritesItem())
        item->setVisible(true);
}

void OnMainPaneLoadBegin()
{
    if (!MainWindow())
        return;
    SetVisible(LoadingMask(), true);
    // The engine may still report the page before until the new one commits.
    BrowserPane* pane = MainPane();
    if (pane && pane->LoadingAddress().contains(u"detail"_s))
        OfferAddToFavourites();
    HookMainWindowMenus();
}

void OnMainPaneLoadComplete(const FilmPageLoaded& filmPageLoaded)
{
    if (!MainWindow())
        return;
    HookMainWindowMenus();
    const QString address = MainPaneAddress();
    // Also film pages that a redirect led to after the load began.
    if (address.contains(u"detail"_s))
        OfferAddToFavourites();
    // Only a page that loaded is recorded: one the engine could not load would give the history
    // a name of nothing, or of an error page.
    const BrowserPane* pane = MainPane();
    if (address.contains(u"detail1"_s) && pane && pane->LastLoadSucceeded()) {
        if (filmPageLoaded)
            filmPageLoaded(address);
    }
    SetVisible(LoadingMask(), false);
    SetVisible(AnnouncementLabel(), true);
}

std::optional<bool> OnMainPaneNewWindow()
{
    Form* window = MainWindow();
    BrowserPane* mainPane = MainPane();
    if (!window || !mainPane)
        return std::nullopt;
    const QString link = mainPane->LinkAddress();
    if (!IsAddressOfSite(link, SiteAddress()))
        return std::nullopt;
    if (link.contains(u"video1"_s)) {
        mainPane->hide();
        if (BrowserPane* play = PlayPane())
            play->SetAddress(link);
        // The switch runs once the handler has returned, as a thread of its own would.
        QTimer::singleShot(0, window, ShowPlayPane);
        return false;
    }
    mainPane->SetAddress(link);
    return false;
}

void OnPlayPaneLoadBegin() { HookMainWindowMenus(); }
void OnPlayPaneLoadComplete() { HookMainWindowMenus(); }
