#include "ui/browser_profile.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

QWebEngineProfile* BrowserProfile()
{
    // Never deleted: pages may outlive any owner we could give it, and the process ends with it.
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile(u"tessik"_s);
        p->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
        p->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        p->setHttpCacheMaximumSize(128 * 1024 * 1024);
        p->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        p->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        return p;
    }();
    return profile;
}
