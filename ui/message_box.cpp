/*
 * Runs an icon-less box over the currently active window, blocking in exec until it is closed.
 */
#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

void ShowMessage(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? u"Tessik"_s : title, text,
        QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
