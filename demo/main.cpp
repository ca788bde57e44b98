// tessik-demo-server: the demo content server and video site on 127.0.0.1, until interrupted.
#include "demo_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <csignal>
#include <cstdio>

#include <pthread.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int port = 8765;
    QByteArray clip;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        bool ok = false;
        if (arguments.at(i) == QLatin1String("--port") && i + 1 < arguments.size()) {
            port = arguments.at(++i).toInt(&ok);
        } else if (arguments.at(i) == QLatin1String("--clip") && i + 1 < arguments.size()) {
            QFile file(arguments.at(++i));
            ok = file.open(QIODevice::ReadOnly);
            clip = file.readAll();
            ok = ok && !clip.isEmpty();
        }
        if (!ok || port < 0 || port > 65535) {
            std::fprintf(stderr,
                "usage: tessik-demo-server [--port N] [--clip FILE.mp4]   (default 8765, a 4-s "
                "clip)\n");
            return 2;
        }
    }

    // Blocked before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    DemoServer server;
    server.SetClip(clip);
    if (!server.Start(port)) {
        std::fprintf(stderr, "tessik-demo-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("Content server: %s\nVideo site:     %s\n", qPrintable(server.BaseAddress()),
        qPrintable(server.SiteAddress()));
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}
