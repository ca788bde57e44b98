#include "ui/page_limits.h"

#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

void LimitProfile(QWebEngineProfile* profile)
{
    QWebEngineSettings* settings = profile->settings();
    // Windows a script opens without a click of the user's never exist: the engine's own popup
    // blocker, which also lets a click open one window, not ten.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // A PDF becomes a download, which is refused.
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    // No local addresses handed to a page through WebRTC.
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    // Nothing shows them; our notices would otherwise ask the failed site for one.
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
        [](QWebEngineDownloadRequest* download) { download->cancel(); });
}

void LimitPage(QWebEnginePage* page)
{
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
        [page](const QUrl& origin, QWebEnginePage::Feature feature) {
            // Answered once the engine's report has returned, not from inside it.
            QTimer::singleShot(0, page, [page, origin, feature] {
                page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
        });
    QObject::connect(page, &QWebEnginePage::certificateError, page,
        [](QWebEngineCertificateError error) { error.rejectCertificate(); });
}
