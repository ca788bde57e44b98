/*
 * Keeps one label for each pane, found again by its object name, and reuses it and its hide timer
 * for later texts.
 */
#include "ui/pane_notice.h"

#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

void ShowPaneNotice(QWidget* pane, const QString& text, std::chrono::milliseconds shownFor)
{
    // A child of the pane, so it goes along when the pane fills the screen.
    auto* notice = pane->findChild<QLabel*>(u"窗格提示"_s, Qt::FindDirectChildrenOnly);
    if (!notice) {
        notice = new QLabel(pane);
        notice->setObjectName(u"窗格提示"_s);
        // Clicks on the notice go through to the pane.
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice->setTextFormat(Qt::PlainText);
        notice->setStyleSheet(u"QLabel { background: rgba(0, 0, 0, 170); color: white; "
                              "padding: 6px 14px; border-radius: 4px; font-size: 14px; }"_s);
    }
    notice->setText(text);
    // The position below is worked out from the label's size, so it must fit the new text first.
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
    // Starting a running timer begins it anew, so the previous text's time cannot hide this one
    // early.
    timer->start(shownFor);
}
