// tessik-demo-server: the demo content server and video site on 127.0.0.1, until interrupted.
#include "demo_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <csignal>
#include <cstdio>

#include <pthread.h>

// Returns 0 after a signal ends the run, 1 when the server cannot listen and 2 for bad arguments.
// The steps run in this order: arguments, signal mask, clip, listening, then the wait.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int port = 8765;
    int playerPort = 0;
    QByteArray clip;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // Starts false for each argument, so an unknown option, or a known one at the end with no
        // value after it, falls through to the usage text.
        bool ok = false;
        if (arguments.at(i) == QLatin1String("--port") && i + 1 < arguments.size()) {
            port = arguments.at(++i).toInt(&ok);
        } else if (arguments.at(i) == QLatin1String("--player-port") && i + 1 < arguments.size()) {
            playerPort = arguments.at(++i).toInt(&ok);
            // Checked here because the test below covers only port; 70000 makes ok false and ends
            // in the usage text.
            ok = ok && playerPort >= 0 && playerPort <= 65535;
        } else if (arguments.at(i) == QLatin1String("--clip") && i + 1 < arguments.size()) {
            QFile file(arguments.at(++i));
            ok = file.open(QIODevice::ReadOnly);
            clip = file.readAll();
            // An empty file is refused like an unreadable one, so past this loop an empty clip
            // means that no --clip was given.
            ok = ok && !clip.isEmpty();
        }
        if (!ok || port < 0 || port > 65535) {
            std::fprintf(stderr,
                "usage: tessik-demo-server [--port N] [--player-port N] [--clip FILE.mp4]\n"
                "  (default: the site on 8765, the frame player on any free port, the built-in "
                "film)\n");
            return 2;
        }
    }

    // Blocked before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of their creator; an unblocked one would let SIGINT end the process
    // before Stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    DemoServer server;
    QString reason;
    if (!server.SetClip(clip, &reason))
        std::fprintf(stderr, "tessik-demo-server: the frame player plays the built-in film: %s\n",
            qPrintable(reason));
    if (!server.Start(port, playerPort)) {
        std::fprintf(stderr, "tessik-demo-server: cannot listen on 127.0.0.1:%d and :%d\n", port,
            playerPort);
        return 1;
    }
    if (server.PlayerFilesFolder().isEmpty())
        std::fprintf(stderr,
            "tessik-demo-server: the frame player's files are missing (hls.min.js, the stream); "
            "its play pages cannot play. The /site/video1/mp4/ pages can.\n");
    std::printf("Content server: %s\nVideo site:     %s\nFrame player:   %s (files from %s)\n",
        qPrintable(server.BaseAddress()), qPrintable(server.SiteAddress()),
        qPrintable(server.PlayerAddress()), qPrintable(server.PlayerFilesFolder()));
    // Output to a pipe or file is buffered in full, and sigwait would otherwise hold the addresses
    // back until exit.
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}
