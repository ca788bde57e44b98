/*
 * Turns one published entry into a caption with its link, and labels tips.
 */
#include "remote/announcements.h"

#include "remote/text_split.h"

using namespace Qt::StringLiterals;

AnnouncementLine AnnouncementFor(const QString& entry, const QString& contentServer)
{
    const QStringList parts = SplitText(entry, kAnnouncementPartSeparator.toString());
    // Parts after the second are ignored; an empty entry gives one part and so the failure text.
    if (parts.size() >= 2)
        return { u"公告："_s + parts.at(0), parts.at(1) };
    return { u"公告获取失败，请点此登录官方论坛查看 "_s, contentServer + u"/bbs/"_s };
}

QString TipCaption(const QString& tip) { return u"小提示："_s + tip; }
