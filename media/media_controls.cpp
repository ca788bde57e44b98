// The panes' videos as one player.
#include "media/media_controls.h"

#include "media/current_video.h"
#include "media/mpris.h"
#include "media/page_video.h"
#include "media/resume_keeper.h"
#include "ui/browser_pane.h"
#include "ui/form.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Gives every browser pane of the window a PageVideo and gathers them in one CurrentVideo, which
// the desktop's player then acts on. The play pane's video also gets resuming and three keys, and
// those act on that pane's video even while another is current.
constexpr double kKeySeekSeconds = 5;

void OnPlayerKey(PageVideo* video, const QString& key)
{
    if (key == u"toggle"_s) {
        video->Playing() ? video->Pause() : video->Play();
        return;
    }
    const double position = video->Position();
    if (position < 0)
        return;
    // Both ends are held: back from 3 s gives -2, so 0; forward from 98 s of 100 gives 103, so
    // 100. With the length unknown only the start is held.
    double target = position + (key == u"back"_s ? -kKeySeekSeconds : kKeySeekSeconds);
    target = std::max(0.0, target);
    if (video->Duration() > 0)
        target = std::min(target, video->Duration());
    video->Seek(target);
}
}

CurrentVideo* InstallMediaControls(Form* window, const BrowserPane* playPane,
    std::function<void()> raise, std::function<void()> quit)
{
    auto* current = new CurrentVideo(window);
    for (BrowserPane* pane : window->findChildren<BrowserPane*>()) {
        auto* video = new PageVideo(pane);
        current->Add(video);
        if (pane == playPane) {
            new ResumeKeeper(video);
            QObject::connect(video, &PageVideo::KeyPressed, video,
                [video](const QString& key) { OnPlayerKey(video, key); });
        }
    }
    PublishMprisPlayer(current, std::move(raise), std::move(quit));
    return current;
}
