// The line that says where a film continues.
#include "media/resume_notice.h"

#include "library/play_progress.h"
#include "ui/pane_notice.h"

void ShowResumeNotice(QWidget* pane, const QString& text)
{
    ShowPaneNotice(pane, text, CurrentResumeRules().noticeTime);
}
