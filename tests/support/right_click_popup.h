#pragma once
// Right-clicking a widget and naming the popup that opened.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Right-clicks the widget and gives the object name of the popup that opened (closing it),
// "<none>" when none came up within noneAfterMs, "<no answer>" when the poll itself never
// answered. UI thread.
inline QString PopupOfRightClick(QWidget* widget, QPoint at, int noneAfterMs = 5000)
{
    QString shown;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            shown = popup->objectName();
            popup->close();
        } else if (waited.elapsed() > noneAfterMs) {
            shown = u"<none>"_s;
        }
        if (!shown.isEmpty())
            poll.stop();
    });
    poll.start();
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
    if (!QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000))
        return u"<no answer>"_s;
    return shown;
}
