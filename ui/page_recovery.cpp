#include "ui/page_recovery.h"

#include "seams/test_seams.h"

using namespace Qt::StringLiterals;

AfterPageDeath NextStepAfterPageDeath(std::optional<PageDeathClock::time_point> previousDeath,
    PageDeathClock::time_point now, PageDeathClock::duration window)
{
    if (previousDeath && now - *previousDeath < window)
        return AfterPageDeath::ShowNotice;
    return AfterPageDeath::Reload;
}

PageDeathClock::duration PageDeathWindow() { return Seams().pageDeathWindow; }

QString PageStoppedNotice(const QUrl& lastAddress)
{
    const QString target = lastAddress.toString(QUrl::FullyEncoded).toHtmlEscaped();
    return uR"(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>页面意外停止了</title>
<style>
/* Dark like the site, so the announcement line over the pane stays readable. */
html, body { height: 100%; margin: 0; }
body { display: flex; flex-direction: column; align-items: center; justify-content: center;
  background: #16181d; color: #e8e8e8; font: 15px "WenQuanYi Zen Hei", "Noto Sans CJK SC", sans-serif; }
h1 { font-size: 20px; font-weight: normal; margin: 0 0 8px; }
p { margin: 0 0 20px; color: #9a9a9a; }
a#retry { padding: 7px 26px; border-radius: 3px; background: #2b7bd6; color: #fff;
  text-decoration: none; }
a#retry:hover { background: #3d8de8; }
</style></head>
<body><h1>页面意外停止了</h1><p>这个页面连续两次停止了运行。</p>
<a id="retry" href=")"_s
        + target + uR"(">重试</a></body></html>
)"_s;
}
