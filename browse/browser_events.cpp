#include "browse/browser_events.h"

#include "browse/navigation.h"
#include "browse/panes.h"
#include "remote/site_address.h"
#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/window_loader.h"

#include <QAction>
#include <QTimer>

using namespace Qt::StringLiterals;

static std::function<void()> g_filmPageLoaded;

void SetFilmPageLoadedAction(std::function<void()> action) { g_filmPageLoaded = std::move(action); }

static void SetVisible(Form* window, const QString& control, bool visible)
{
    if (auto* widget = window->Get<QWidget>(control))
        widget->setVisible(visible);
}

static void OfferAddToFavourites(Form* window)
{
    if (QAction* item = window->MenuItem(u"自定义右键"_s, u"加入收藏"_s))
        item->setVisible(true);
}

static QString MainPaneAddress(Form* window)
{
    auto* pane = window->Get<BrowserPane>(u"主WEB窗口"_s);
    return pane ? pane->Address() : QString();
}

void OnMainPaneLoadBegin()
{
    Form* window = MainWindow();
    if (!window)
        return;
    SetVisible(window, u"加载遮蔽"_s, true);
    // The engine may still report the page before until the new one commits.
    auto* pane = window->Get<BrowserPane>(u"主WEB窗口"_s);
    if (pane && pane->LoadingAddress().contains(u"detail"_s))
        OfferAddToFavourites(window);
    HookMainWindowMenus();
}

void OnMainPaneLoadComplete()
{
    Form* window = MainWindow();
    if (!window)
        return;
    HookMainWindowMenus();
    const QString address = MainPaneAddress(window);
    // Also film pages that a redirect led to after the load began.
    if (address.contains(u"detail"_s))
        OfferAddToFavourites(window);
    if (address.contains(u"detail1"_s)) {
        if (g_filmPageLoaded)
            g_filmPageLoaded();
    }
    SetVisible(window, u"加载遮蔽"_s, false);
    SetVisible(window, u"公告"_s, true);
}

std::optional<bool> OnMainPaneNewWindow()
{
    Form* window = MainWindow();
    auto* mainPane = window ? window->Get<BrowserPane>(u"主WEB窗口"_s) : nullptr;
    if (!mainPane)
        return std::nullopt;
    const QString link = mainPane->LinkAddress();
    if (!IsAddressOfSite(link, SiteAddress()))
        return std::nullopt;
    if (link.contains(u"video1"_s)) {
        mainPane->hide();
        if (auto* play = window->Get<BrowserPane>(u"播放页"_s))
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
