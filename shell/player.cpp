// The program's videos as one desktop media player.
#include "shell/player.h"

#include "browse/main_window_controls.h"
#include "media/media_controls.h"
#include "shell/chrome.h"
#include "shell/mini_player.h"
#include "shell/single_instance.h"
#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/fullscreen.h"
#include "ui/window_loader.h"

// The CurrentVideo that the media controls return is the one the mini player follows, so they have
// to be installed first.
void InstallPlayer(Form* window)
{
    CurrentVideo* video = InstallMediaControls(
        window, PlayPane(),
        [] {
            // A fullscreen page may be in another window than the main one; its window then comes
            // forward.
            BrowserPane* fullscreen = FullscreenPane();
            if (QWidget* front
                = fullscreen ? fullscreen->window() : static_cast<QWidget*>(MainWindow()))
                BringToFront(front);
        },
        OnCloseLabelMouseDown);
    InstallMiniPlayer(window, video);
}
