// Tessik: program start.

#include "shell/globals.h"
#include "shell/handlers.h"
#include "shell/program_exit.h"

#include <QApplication>
#include <QIcon>

#include <unistd.h>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    // Chromium's sandbox cannot start as root; for every other user it stays on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The program takes no arguments: Qt is not shown any either.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(u"tessik"_s);
    QApplication::setApplicationDisplayName(u"Tessik"_s);
    QApplication::setApplicationVersion(QString::fromLatin1(TESSIK_VERSION));
    QApplication::setWindowIcon(QIcon(u":/images/icon/tessik-128.png"_s));

    ResetGlobals();
    LoadMainWindow();
    QApplication::exec();
    EndProgram();
}
