#pragma once
// One running program per user and library file: a later start brings the running window to the
// front and ends.

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QWidget;

// What tells one running program from another of the same user: a short hash of the library
// file it works on.
QString InstanceKey(const QString& libraryFile);

// The full path of the local socket for this user and library file, inside a directory that
// only this user can enter ($XDG_RUNTIME_DIR, or a private one under the user's cache directory,
// made if needed); empty when no such directory can be had, and then no instance is looked for,
// with the reason for each directory in whyNone. UI thread, at start; blocks on disk I/O.
QString InstanceServerName(const QString& libraryFile, QString* whyNone = nullptr);

// Tells the program listening on that name to come to the front; true when one of this user's
// programs took the message. A socket or a listener of another user is never spoken to. UI
// thread, at start; blocks up to about two seconds on a program that is busy.
bool BringRunningInstanceToFront(const QString& serverName);

// Tells the program listening on that name that another program of this user changed the
// favourites in its library (an import), so that it shows them; true when it took the message.
// Any thread; blocks like BringRunningInstanceToFront.
bool TellRunningInstanceFavouritesChanged(const QString& serverName);

// Listens on the name for later starts, and brings the window that front() gives to the front
// for each; runs favouritesChanged when another program of this user says it changed the
// favourites. A name left behind by a program that died, or held by anybody but this user, is
// taken over. UI thread.
class InstanceListener : public QObject {
    Q_OBJECT
public:
    InstanceListener(const QString& serverName, std::function<QWidget*()> front,
        std::function<void()> favouritesChanged = {}, QObject* parent = nullptr);
    // False when another program of this user holds the name, or there is no name.
    bool Listening() const;

private:
    void OnLaterStart();

    QLocalServer* m_server;
    std::function<QWidget*()> m_front;
    std::function<void()> m_favouritesChanged;
};

// Removes the socket file this program listens on, if it is still the one it made. Called on the
// way out, which skips destructors. UI thread.
void ReleaseInstanceName();

// Un-minimises, shows, raises and activates the window. UI thread.
void BringToFront(QWidget* window);
