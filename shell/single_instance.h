#pragma once
// One running program per user and library file: a later start brings the running window to the
// front and ends.

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QWidget;

// The local socket name for this user and the library file the program works on.
QString InstanceServerName(const QString& libraryFile);

// Tells the program listening on that name to come to the front; true when one took the
// message. UI thread, at start; blocks up to about two seconds on a program that is busy.
bool BringRunningInstanceToFront(const QString& serverName);

// Listens on the name for later starts, and brings the window that front() gives to the front
// for each. A name left behind by a program that died is taken over. UI thread.
class InstanceListener : public QObject {
    Q_OBJECT
public:
    InstanceListener(
        const QString& serverName, std::function<QWidget*()> front, QObject* parent = nullptr);
    // False when another program holds the name.
    bool Listening() const;

private:
    void OnLaterStart();

    QLocalServer* m_server;
    std::function<QWidget*()> m_front;
};

// Un-minimises, shows, raises and activates the window. UI thread.
void BringToFront(QWidget* window);
