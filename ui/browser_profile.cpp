#include "ui/browser_profile.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCookieStore>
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
// When a page last set or dropped a cookie (milliseconds since the epoch); 0: never this run.
qint64 g_lastCookieChangeMs = 0;

// What the engine's own threads still do once the profile has gone: a moment always, and up to
// the bound while the cookie file is older than the last cookie change (a busy machine can keep
// the engine's writer from running for far longer than the moment).
constexpr int kEngineMomentMs = 100;
constexpr int kCookieStoreBoundMs = 1500;

qint64 LastWriteMs(const QString& file)
{
    const QFileInfo info(file);
    return info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0;
}

void NoteCookieChange() { g_lastCookieChangeMs = QDateTime::currentMSecsSinceEpoch(); }
}

QWebEngineProfile* BrowserProfile()
{
    // Not owned by any window: pages may outlive any owner we could give it.
    if (!g_profile && !g_closed) {
        g_profile = new QWebEngineProfile(u"tessik"_s);
        g_profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
        QObject::connect(g_profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, g_profile,
            NoteCookieChange);
        QObject::connect(g_profile->cookieStore(), &QWebEngineCookieStore::cookieRemoved, g_profile,
            NoteCookieChange);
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
    const QString cookieFile = g_profile->persistentStoragePath() + u"/Cookies"_s;
    const qint64 cookieChange = g_lastCookieChangeMs;
    // A profile goes only after its pages; the views stay, empty.
    for (const QPointer<QWebEnginePage>& page : std::exchange(g_pages, {}))
        delete page.data();
    delete g_profile;
    g_profile = nullptr;
    g_closed = true;
    // The engine stores what the profile held from tasks of its own threads: let them run.
    const auto cookiesStored
        = [&] { return cookieChange == 0 || LastWriteMs(cookieFile) >= cookieChange; };
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    while (waited.elapsed() < kEngineMomentMs
        || (!cookiesStored() && waited.elapsed() < kCookieStoreBoundMs)) {
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}
