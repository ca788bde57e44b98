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

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr QByteArrayView kFrontRequest = "front\n";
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

// A real directory (no symbolic link) of this user that nobody else may read, write or enter.
bool IsPrivateDirectory(const QByteArray& path)
{
    struct stat info { };
    return lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// $XDG_RUNTIME_DIR, when it is what it should be; else a directory of the user's own, made for
// the purpose. Anything another user could have made or could enter is refused: a socket there
// could be answered by them.
QString PrivateRuntimeDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateDirectory(QFile::encodeName(runtime)))
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return {};
    const QString own = cache + u"/tessik-run"_s;
    const QByteArray encoded = QFile::encodeName(own);
    if (mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateDirectory(encoded) ? own : QString();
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

QString InstanceServerName(const QString& libraryFile)
{
    const QString directory = PrivateRuntimeDirectory();
    if (directory.isEmpty())
        return {};
    const QString name = directory + u"/tessik-"_s + InstanceKey(libraryFile);
    // A longer path cannot be bound at all.
    if (QFile::encodeName(name).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return {};
    return name;
}

bool BringRunningInstanceToFront(const QString& serverName)
{
    QLocalSocket socket;
    if (!ConnectToOwnProgram(socket, serverName))
        return false;
    socket.write(kFrontRequest.data(), kFrontRequest.size());
    if (!socket.waitForBytesWritten(kConnectMs))
        return false;
    // A program still busy starting up answers later, from its message loop; the request waits
    // in the socket for it either way.
    socket.waitForReadyRead(kAnswerMs);
    return true;
}

InstanceListener::InstanceListener(
    const QString& serverName, std::function<QWidget*()> front, QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
    , m_front(std::move(front))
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
            socket->readAll();
            if (QWidget* window = m_front ? m_front() : nullptr)
                BringToFront(window);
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
