// The panes' videos as one player.
#include "media/media_controls.h"

#include "media/current_video.h"
#include "media/mpris.h"
#include "media/page_video.h"
#include "media/resume_keeper.h"
#include "ui/browser_pane.h"
#include "ui/form.h"

CurrentVideo* InstallMediaControls(Form* window, const BrowserPane* playPane,
    std::function<void()> raise, std::function<void()> quit)
{
    auto* current = new CurrentVideo(window);
    for (BrowserPane* pane : window->findChildren<BrowserPane*>()) {
        auto* video = new PageVideo(pane);
        current->Add(video);
        if (pane == playPane)
            new ResumeKeeper(video);
    }
    PublishMprisPlayer(current, std::move(raise), std::move(quit));
    return current;
}
