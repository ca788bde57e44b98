#include "ui/browser_profile.h"

#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
class CheckedPage : public QWebEnginePage {
public:
    CheckedPage(QWebEngineProfile* profile, QObject* owner, NavigationCheck check)
        : QWebEnginePage(profile, owner)
        , m_check(std::move(check))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return !m_check || m_check(url, isMainFrame);
    }

private:
    NavigationCheck m_check;
};

QWebEngineProfile* g_profile = nullptr;
bool g_closed = false;
QList<QPointer<QWebEnginePage>> g_pages;
}

QWebEngineProfile* BrowserProfile()
{
    // Not owned by any window: pages may outlive any owner we could give it.
    if (!g_profile && !g_closed) {
        g_profile = new QWebEngineProfile(u"tessik"_s);
        g_profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
        g_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        g_profile->setHttpCacheMaximumSize(128 * 1024 * 1024);
        g_profile->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        g_profile->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        // Schemes the engine cannot load itself (mailto:, ssh:, …) would go to the system's
        // opener: they never leave the program.
        g_profile->settings()->setUnknownUrlSchemePolicy(
            QWebEngineSettings::DisallowUnknownUrlSchemes);
    }
    return g_profile ? g_profile : QWebEngineProfile::defaultProfile();
}

QWebEnginePage* NewBrowserPage(QObject* owner, NavigationCheck check)
{
    auto* page = new CheckedPage(BrowserProfile(), owner, std::move(check));
    g_pages.removeAll(nullptr);
    g_pages.append(page);
    return page;
}

void CloseBrowserProfile()
{
    if (!g_profile)
        return;
    // A profile goes only after its pages; the views stay, empty.
    for (const QPointer<QWebEnginePage>& page : std::exchange(g_pages, {}))
        delete page.data();
    delete g_profile;
    g_profile = nullptr;
    g_closed = true;
    // The engine stores what the profile held from tasks of its own thread: let them run.
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
