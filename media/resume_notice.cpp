// The line that says where a film continues.
#include "media/resume_notice.h"

#include "library/play_progress.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

void ShowResumeNotice(QWidget* pane, const QString& text)
{
    // A child of the pane, so it goes along when the pane fills the screen.
    auto* notice = pane->findChild<QLabel*>(u"续播提示"_s, Qt::FindDirectChildrenOnly);
    if (!notice) {
        notice = new QLabel(pane);
        notice->setObjectName(u"续播提示"_s);
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice->setStyleSheet(u"QLabel { background: rgba(0, 0, 0, 170); color: white; "
                              "padding: 6px 14px; border-radius: 4px; font-size: 14px; }"_s);
    }
    notice->setText(text);
    notice->adjustSize();
    notice->move((pane->width() - notice->width()) / 2, pane->height() - notice->height() - 48);
    notice->show();
    notice->raise();
    auto* timer = notice->findChild<QTimer*>();
    if (!timer) {
        timer = new QTimer(notice);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, notice, &QWidget::hide);
    }
    timer->start(CurrentResumeRules().noticeTime);
}
