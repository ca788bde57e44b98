#include "shell/single_instance.h"

#include "ui/x11_window.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr QByteArrayView kFrontRequest = "front\n";
constexpr QByteArrayView kFavouritesRequest = "favourites\n";
constexpr qint64 kRequestMaxBytes = 64;
constexpr QByteArrayView kFrontAnswer = "ok\n";
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 2000;

// The socket file this program made, so that the way out removes that one and no other.
struct BoundName {
    QByteArray path;
    dev_t device = 0;
    ino_t inode = 0;
};
BoundName g_boundName;

// Why the path is not a real directory (no symbolic link) of this user that nobody else may
// read, write or enter; empty when it is one.
QString WhyNotPrivate(const QByteArray& path)
{
    struct stat info { };
    const QString shown = QFile::decodeName(path);
    if (lstat(path.constData(), &info) != 0)
        return shown + u" cannot be read: "_s + QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISLNK(info.st_mode))
        return shown + u" is a symbolic link"_s;
    if (!S_ISDIR(info.st_mode))
        return shown + u" is not a folder"_s;
    if (info.st_uid != geteuid())
        return shown + u" belongs to another user"_s;
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return shown + u" is open to other users (mode "_s
            + QString::number(info.st_mode & 07777, 8).rightJustified(4, u'0') + u')';
    return {};
}

// $XDG_RUNTIME_DIR, when it is what it should be; else a directory of the user's own, made for
// the purpose. Anything another user could have made or could enter is refused: a socket there
// could be answered by them. Empty, with the reasons in whyNone, when neither will do.
QString PrivateRuntimeDirectory(QString& whyNone)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString whyNotRuntime = u"$XDG_RUNTIME_DIR is not set"_s;
    if (!runtime.isEmpty()) {
        whyNotRuntime = WhyNotPrivate(QFile::encodeName(runtime));
        if (whyNotRuntime.isEmpty())
            return runtime;
        whyNotRuntime = u"$XDG_RUNTIME_DIR "_s + whyNotRuntime;
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString own = cache + u"/tessik-run"_s;
    const QByteArray encoded = QFile::encodeName(own);
    QString whyNotOwn;
    if (cache.isEmpty())
        whyNotOwn = u"the user has no cache folder"_s;
    else if (!QDir().mkpath(cache) || (mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST))
        whyNotOwn = own + u" cannot be made: "_s + QString::fromLocal8Bit(std::strerror(errno));
    else
        whyNotOwn = WhyNotPrivate(encoded);
    if (whyNotOwn.isEmpty())
        return own;
    whyNone = whyNotRuntime + u", and "_s + whyNotOwn;
    return {};
}

// A socket file of this user (lstat: a link to another's socket does not count).
bool IsOwnSocketFile(const QString& path)
{
    struct stat info { };
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode)
        && info.st_uid == geteuid();
}

// The process at the other end of a connected socket runs as this user.
bool PeerIsOwnUser(const QLocalSocket& socket)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && size == sizeof peer && peer.uid == geteuid();
}

// Connects to the name when a program of this user listens on it.
bool ConnectToOwnProgram(QLocalSocket& socket, const QString& serverName)
{
    if (serverName.isEmpty() || !IsOwnSocketFile(serverName))
        return false;
    socket.connectToServer(serverName);
    if (socket.waitForConnected(kConnectMs) && PeerIsOwnUser(socket))
        return true;
    socket.abort();
    return false;
}

void RememberBoundName(const QString& serverName)
{
    const QByteArray path = QFile::encodeName(serverName);
    struct stat info { };
    if (lstat(path.constData(), &info) == 0)
        g_boundName = { path, info.st_dev, info.st_ino };
}
} // namespace

QString InstanceKey(const QString& libraryFile)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(libraryFile.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString InstanceServerName(const QString& libraryFile, QString* whyNone)
{
    QString why;
    QString name = PrivateRuntimeDirectory(why);
    if (!name.isEmpty()) {
        name += u"/tessik-"_s + InstanceKey(libraryFile);
        // A longer path cannot be bound at all.
        if (QFile::encodeName(name).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
            why = u"the socket path "_s + name + u" is too long"_s;
            name.clear();
        }
    }
    if (whyNone)
        *whyNone = why;
    return name;
}

namespace {
// Sends one request to this user's program listening on the name; true when it took it.
bool SendRequest(const QString& serverName, QByteArrayView request)
{
    QLocalSocket socket;
    if (!ConnectToOwnProgram(socket, serverName))
        return false;
    socket.write(request.data(), request.size());
    if (!socket.waitForBytesWritten(kConnectMs))
        return false;
    // A program still busy starting up answers later, from its message loop; the request waits
    // in the socket for it either way.
    socket.waitForReadyRead(kAnswerMs);
    return true;
}
}

bool BringRunningInstanceToFront(const QString& serverName)
{
    return SendRequest(serverName, kFrontRequest);
}

bool TellRunningInstanceFavouritesChanged(const QString& serverName)
{
    return SendRequest(serverName, kFavouritesRequest);
}

InstanceListener::InstanceListener(const QString& serverName, std::function<QWidget*()> front,
    std::function<void()> favouritesChanged, QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
    , m_front(std::move(front))
    , m_favouritesChanged(std::move(favouritesChanged))
{
    if (serverName.isEmpty())
        return;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceListener::OnLaterStart);
    // No socket options: with them Qt renames its socket over any file of the name, a live
    // program's too. The directory alone keeps other users out.
    if (!m_server->listen(serverName)) {
        QLocalSocket probe;
        if (ConnectToOwnProgram(probe, serverName))
            return;
        // Nobody of ours answers: a socket left by a program that died, or not ours at all.
        QLocalServer::removeServer(serverName);
        if (!m_server->listen(serverName))
            return;
    }
    RememberBoundName(serverName);
}

bool InstanceListener::Listening() const { return m_server->isListening(); }

void InstanceListener::OnLaterStart()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsOwnUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto answer = [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray request = socket->readLine(kRequestMaxBytes);
            socket->readAll();
            if (request == kFavouritesRequest) {
                if (m_favouritesChanged)
                    m_favouritesChanged();
            } else if (QWidget* window = m_front ? m_front() : nullptr) {
                BringToFront(window);
            }
            socket->write(kFrontAnswer.data(), kFrontAnswer.size());
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, answer);
        answer();
    }
}

void ReleaseInstanceName()
{
    struct stat info { };
    if (!g_boundName.path.isEmpty() && lstat(g_boundName.path.constData(), &info) == 0
        && info.st_dev == g_boundName.device && info.st_ino == g_boundName.inode)
        unlink(g_boundName.path.constData());
    g_boundName = {};
}

void BringToFront(QWidget* window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    ActivateForUser(window);
}
