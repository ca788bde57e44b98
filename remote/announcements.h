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

// The content server base address the program was built with (no trailing "/"), unless a test
// has set another. Any thread.
QString ContentServerBase();
// In-process tests point the program at a fixture of their own instead; empty restores the
// built-in address. Any thread.
void SetContentServerBaseForTests(const QString& base);
