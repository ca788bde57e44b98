#pragma once
// Answers every message box while it lives, noting "title | text" of each: no test ever hangs on
// a box it did not expect.

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class MessageCatcher : public QObject {
public:
    MessageCatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, &MessageCatcher::Catch);
        m_timer.start(5);
    }
    QStringList Messages() const { return m_messages; }

private:
    void Catch()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || m_answered.contains(box))
            return;
        m_answered << box;
        m_messages << box->windowTitle() + QStringLiteral(" | ") + box->text();
        box->done(QMessageBox::Ok);
    }

    QTimer m_timer;
    QStringList m_messages;
    QList<QPointer<QMessageBox>> m_answered;
};
