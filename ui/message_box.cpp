#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

void ShowMessage(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon,
        title.isEmpty() ? QApplication::applicationDisplayName() : title, text, QMessageBox::Ok,
        QApplication::activeWindow());
    box.exec();
}
