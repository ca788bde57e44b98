#include "shell/single_instance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr QByteArrayView kFrontRequest = "front\n";
constexpr QByteArrayView kFrontAnswer = "ok\n";
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 2000;
}

QString InstanceServerName(const QString& libraryFile)
{
    const QByteArray library
        = QCryptographicHash::hash(libraryFile.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return u"tessik-"_s + QString::number(getuid()) + u'-' + QString::fromLatin1(library);
}

bool BringRunningInstanceToFront(const QString& serverName)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(kConnectMs))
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
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceListener::OnLaterStart);
    if (m_server->listen(serverName))
        return;
    // Nobody answers on the name: a socket file left by a program that died.
    QLocalSocket probe;
    probe.connectToServer(serverName);
    if (probe.waitForConnected(kConnectMs))
        return;
    QLocalServer::removeServer(serverName);
    m_server->listen(serverName);
}

bool InstanceListener::Listening() const { return m_server->isListening(); }

void InstanceListener::OnLaterStart()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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

void BringToFront(QWidget* window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
