/*
 * Reacts to the main window being created, activated and deactivated. Creation sets up tabs,
 * panes, menus and focus, then starts two workers. Each activation starts another worker, running
 * ShowPlayHints with a token from a fresh stop source; HintThreadHandle keeps that source so that
 * deactivation can ask the worker to stop. The worker reaches widgets only through OnUiThread.
 */
#include "shell/main_window.h"

#include "browse/main_window_controls.h"
#include "browse/navigation.h"
#include "browse/panes.h"
#include "browse/site_address.h"
#include "runtime/runtime_settings.h"
#include "shell/globals.h"
#include "shell/text_cycles.h"
#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/image_button.h"
#include "ui/labels.h"
#include "ui/ui_thread.h"
#include "ui/window_loader.h"

#include <stop_token>

using namespace Qt::StringLiterals;

namespace {
// One pair of moves, there and back, as one step on the UI thread.
void NudgeMainWindow(QPoint offset)
{
    OnUiThread([=] {
        if (Form* window = MainWindow())
            window->NudgeBy(offset);
    });
}

void SetPlayHint(const QString& text)
{
    // OnUiThread waits for the lambda (ShowPlayHints uses its result), which is what lets this one
    // hold text by reference.
    OnUiThread([&] {
        if (Label* strip = PlayHintStrip())
            strip->SetCaption(text);
    });
}
}

void OnMainWindowCreated()
{
    if (!MainWindow())
        return;
    if (ImageButton* movies = MoviesTab())
        movies->SetDisabled(true);
    if (BrowserPane* play = PlayPane())
        play->SetAddressWhenShown(LocalPageAddress(u"tv/kongxian.html"_s));
    HookMainWindowMenus();
    FetchSiteAddress();
    ShowMainPane();
    // The keys go to the page first (scrolling it); Tab leads from there to the chrome.
    if (BrowserPane* main = MainPane())
        main->setFocus(Qt::OtherFocusReason);
    StartWorker(CycleAnnouncements);
    StartWorker(CycleTips);
}

void OnMainWindowActivated()
{
    // Never joined: it may be waiting for the UI thread when the next deactivation comes.
    std::stop_source stop;
    // Every activation gets a stop state of its own, so a stop asked of the last worker does not
    // reach the new one.
    HintThreadHandle = stop;
    StartWorker([token = stop.get_token()] { ShowPlayHints(token); });
}

void OnMainWindowDeactivated()
{
    // Only asks: the worker ends at its next check or wait, and this returns at once.
    if (HintThreadHandle.stop_possible())
        HintThreadHandle.request_stop();
}

void ShowPlayHints(std::stop_token stop)
{
    const HintWaits waits = CurrentRuntimeSettings().hintWaits;
    if (!WaitUnlessStopped(stop, waits.first))
        return;
    const bool playing = OnUiThread([] {
        const BrowserPane* play = PlayPane();
        return play && ControlVisible(play);
    });
    if (!playing)
        return;
    // Without a stop this makes 30 nudges, two in each pass with one jitter wait between them.
    for (int pass = 0; pass < 15; ++pass) {
        if (stop.stop_requested())
            return;
        NudgeMainWindow({ 0, 1 });
        if (!WaitUnlessStopped(stop, waits.jitter))
            return;
        NudgeMainWindow({ 1, 0 });
    }
    if (stop.stop_requested())
        return;
    SetPlayHint(QString::fromUtf16(kWhiteScreenHint));
    if (!WaitUnlessStopped(stop, waits.hint))
        return;
    SetPlayHint(QString::fromUtf16(kRestReminder));
}
