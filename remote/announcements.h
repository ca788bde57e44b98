#pragma once
// What the announcement and tips lines show for one published entry (no widgets).

#include <QString>

inline constexpr QStringView kAnnouncementSeparator = u"!!";
inline constexpr QStringView kAnnouncementPartSeparator = u"@@";
inline constexpr QStringView kTipSeparator = u"@";

struct AnnouncementLine {
    QString caption;
    QString linkTarget;
};

// "公告：" and the entry's message with its address; the failure text with the forum address of
// contentServer for an entry lacking "@@". Any thread.
AnnouncementLine AnnouncementFor(const QString& entry, const QString& contentServer);

// "小提示：" followed by the tip. Any thread.
QString TipCaption(const QString& tip);
