/*
 * Keeps two labels of the main window filled from texts on the content server. Each loop downloads
 * its text, splits it into entries, shows them one at a time and then downloads again, so a
 * changed text appears on the next pass. The download and the waits run on the calling thread,
 * while every label access goes through OnUiThread.
 */
#include "shell/text_cycles.h"

#include "browse/main_window_controls.h"
#include "remote/announcements.h"
#include "remote/content_server.h"
#include "remote/download.h"
#include "remote/gbk.h"
#include "remote/text_split.h"
#include "runtime/runtime_settings.h"
#include "ui/labels.h"
#include "ui/ui_thread.h"

using namespace Qt::StringLiterals;

namespace {
QString DownloadText(const QString& path)
{
    return DecodeGbk(DownloadBytes(ContentServerBase() + path));
}

// The control is looked up inside the UI-thread call and anew for each change, so a missing window
// or label just skips that change. The lambda refers to this function's own arguments and must
// have run by the time OnUiThread returns.
template <class Accessor, class Change>
void ChangeMainWindowControl(Accessor control, Change change)
{
    OnUiThread([&] {
        if (auto* c = control())
            change(c);
    });
}
}

void CycleAnnouncementsUntil(std::stop_token stop)
{
    const QString base = ContentServerBase();
    while (!stop.stop_requested() && !UiShuttingDown()) {
        const QStringList entries
            = SplitText(DownloadText(u"/vistor/gonggao.txt"_s), kAnnouncementSeparator.toString());
        for (const QString& entry : entries) {
            if (stop.stop_requested())
                return;
            const AnnouncementLine line = AnnouncementFor(entry, base);
            ChangeMainWindowControl(
                AnnouncementLabel, [&](LinkLabel* l) { l->SetCaption(line.caption); });
            ChangeMainWindowControl(
                AnnouncementLabel, [&](LinkLabel* l) { l->SetLinkTarget(line.linkTarget); });
            // The show time is read for each entry, so a changed setting applies from the next
            // wait.
            if (!WaitUnlessStopped(stop, CurrentRuntimeSettings().entryShowTime))
                return;
        }
    }
}

void CycleTipsUntil(std::stop_token stop)
{
    while (!stop.stop_requested() && !UiShuttingDown()) {
        const QStringList tips
            = SplitText(DownloadText(u"/vistor/bangzhutishi.txt"_s), kTipSeparator.toString());
        for (const QString& tip : tips) {
            if (stop.stop_requested())
                return;
            const QString caption = TipCaption(tip);
            ChangeMainWindowControl(
                TipsLabel, [&](TransparentLabel* l) { l->SetCaption(caption); });
            if (!WaitUnlessStopped(stop, CurrentRuntimeSettings().entryShowTime))
                return;
        }
    }
}

// A default stop_token never reports a stop request.
void CycleAnnouncements() { CycleAnnouncementsUntil({}); }
void CycleTips() { CycleTipsUntil({}); }
