// The panes' videos as one player.
#include "media/media_controls.h"

#include "media/current_video.h"
#include "media/mpris.h"
#include "media/page_video.h"
#include "media/resume_keeper.h"
#include "ui/browser_pane.h"
#include "ui/browser_profile.h"
#include "ui/form.h"

#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

using namespace Qt::StringLiterals;

namespace {
const QString kScriptName = u"tessik-page-video"_s;

QString ReadText(const QString& resource)
{
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void InsertPageScript()
{
    QWebEngineScriptCollection* scripts = BrowserProfile()->scripts();
    if (!scripts->find(kScriptName).isEmpty())
        return;
    const QString channel = ReadText(u":/qtwebchannel/qwebchannel.js"_s);
    QString source = ReadText(u":/media/page_video.js"_s);
    if (channel.isEmpty() || source.isEmpty())
        return;
    source.replace(u"//@CHANNEL@"_s, channel);
    QWebEngineScript script;
    script.setName(kScriptName);
    script.setSourceCode(source);
    // Before the page's own scripts, so an autoplaying video's first events are seen.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    scripts->insert(script);
}
}

CurrentVideo* InstallMediaControls(Form* window, std::function<void()> raise, std::function<void()> quit)
{
    InsertPageScript();
    auto* current = new CurrentVideo(window);
    for (BrowserPane* pane : window->findChildren<BrowserPane*>()) {
        auto* video = new PageVideo(pane);
        current->Add(video);
        if (pane->objectName() == u"播放页"_s)
            new ResumeKeeper(video);
    }
    PublishMprisPlayer(current, std::move(raise), std::move(quit));
    return current;
}
