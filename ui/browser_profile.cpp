#include "ui/browser_profile.h"

#include "ui/page_limits.h"

#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QStandardPaths>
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

constexpr QLatin1StringView kProfileName("tessik");

QWebEngineProfile* g_profile = nullptr;
ProfileFolderCheck g_folderCheck;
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

// Where the engine keeps a named profile: "QtWebEngine/<name>" under the data and cache folders.
QString EngineFolder(QStandardPaths::StandardLocation location)
{
    const QString base = QStandardPaths::writableLocation(location);
    return base.isEmpty() ? QString() : base + u"/QtWebEngine/"_s + kProfileName;
}

// Why the profile may keep nothing on disk; empty when it may.
QString WhyOffTheRecord(const QString& storage, const QString& cache)
{
    if (storage.isEmpty() || cache.isEmpty())
        return u"the user has no data or cache folder"_s;
    if (!g_folderCheck)
        return {};
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    for (const QString& folder : { data, storage, cache }) {
        const QString why = g_folderCheck(folder);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

QWebEngineProfile* NewProfile()
{
    const QString storage = EngineFolder(QStandardPaths::AppDataLocation);
    const QString cache = EngineFolder(QStandardPaths::CacheLocation);
    const QString why = WhyOffTheRecord(storage, cache);
    if (!why.isEmpty()) {
        qWarning().noquote()
            << u"tessik: the web pages keep nothing on disk this run (cookies and"_s
            << u"sign-ins are forgotten at exit):"_s << why;
        return new QWebEngineProfile();
    }
    auto* profile = new QWebEngineProfile(kProfileName);
    // The folders just checked, whatever the engine would pick itself.
    profile->setPersistentStoragePath(storage);
    profile->setCachePath(cache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setHttpCacheMaximumSize(128 * 1024 * 1024);
    return profile;
}
}

void SetProfileFolderCheck(ProfileFolderCheck check) { g_folderCheck = std::move(check); }

QWebEngineProfile* BrowserProfile()
{
    // Not owned by any window: pages may outlive any owner we could give it.
    if (!g_profile && !g_closed) {
        g_profile = NewProfile();
        QObject::connect(g_profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, g_profile,
            NoteCookieChange);
        QObject::connect(g_profile->cookieStore(), &QWebEngineCookieStore::cookieRemoved, g_profile,
            NoteCookieChange);
        g_profile->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        g_profile->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        // Schemes the engine cannot load itself (mailto:, ssh:, …) would go to the system's
        // opener: they never leave the program.
        g_profile->settings()->setUnknownUrlSchemePolicy(
            QWebEngineSettings::DisallowUnknownUrlSchemes);
        LimitProfile(g_profile);
    }
    return g_profile ? g_profile : QWebEngineProfile::defaultProfile();
}

QWebEnginePage* NewBrowserPage(QObject* owner, NavigationCheck check)
{
    auto* page = new CheckedPage(BrowserProfile(), owner, std::move(check));
    LimitPage(page);
    g_pages.removeAll(nullptr);
    g_pages.append(page);
    return page;
}

void CloseBrowserProfile()
{
    if (!g_profile)
        return;
    const QString cookieFile = g_profile->persistentStoragePath() + u"/Cookies"_s;
    // Off the record, no cookie is ever written.
    const qint64 cookieChange = g_profile->isOffTheRecord() ? 0 : g_lastCookieChangeMs;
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
