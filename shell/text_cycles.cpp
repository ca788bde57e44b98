#include "shell/text_cycles.h"

#include "remote/announcements.h"
#include "remote/content_server.h"
#include "remote/download.h"
#include "remote/gbk.h"
#include "remote/text_split.h"
#include "ui/form.h"
#include "ui/labels.h"
#include "ui/ui_thread.h"
#include "ui/window_loader.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace {
std::atomic<long long> g_entryShowTimeMs { 10000 };

QString DownloadText(const QString& path) { return DecodeGbk(DownloadBytes(ContentServerBase() + path)); }

template <class Control, class Change>
void ChangeMainWindowControl(const QString& name, Change change)
{
    OnUiThread([&] {
        if (Form* window = MainWindow()) {
            if (auto* control = window->Get<Control>(name))
                change(control);
        }
    });
}
}

void SetEntryShowTime(std::chrono::milliseconds time) { g_entryShowTimeMs = time.count(); }

void CycleAnnouncementsUntil(std::stop_token stop)
{
    const QString base = ContentServerBase();
    while (!stop.stop_requested() && !UiShuttingDown()) {
        const QStringList entries = SplitText(DownloadText(u"/vistor/gonggao.txt"_s), kAnnouncementSeparator.toString());
        for (const QString& entry : entries) {
            if (stop.stop_requested())
                return;
            const AnnouncementLine line = AnnouncementFor(entry, base);
            ChangeMainWindowControl<LinkLabel>(u"公告"_s, [&](LinkLabel* l) { l->SetCaption(line.caption); });
            ChangeMainWindowControl<LinkLabel>(u"公告"_s, [&](LinkLabel* l) { l->SetLinkTarget(line.linkTarget); });
            if (!WaitUnlessStopped(stop, std::chrono::milliseconds(g_entryShowTimeMs.load())))
                return;
        }
    }
}

void CycleTipsUntil(std::stop_token stop)
{
    while (!stop.stop_requested() && !UiShuttingDown()) {
        const QStringList tips = SplitText(DownloadText(u"/vistor/bangzhutishi.txt"_s), kTipSeparator.toString());
        for (const QString& tip : tips) {
            if (stop.stop_requested())
                return;
            const QString caption = TipCaption(tip);
            ChangeMainWindowControl<TransparentLabel>(u"帮助提示"_s, [&](TransparentLabel* l) { l->SetCaption(caption); });
            if (!WaitUnlessStopped(stop, std::chrono::milliseconds(g_entryShowTimeMs.load())))
                return;
        }
    }
}

void CycleAnnouncements() { CycleAnnouncementsUntil({}); }
void CycleTips() { CycleTipsUntil({}); }
