// The program's real main window and player in a process of its own, for the tests that end it
// and start it again: given a program directory and a content server, it plays one film in the
// play pane, says on its output where the film was made to continue, and runs until ended.
//
// Usage: player_child PROGRAM_DIR CONTENT_BASE FILM_ADDRESS

#include "browse/panes.h"
#include "change_runtime_settings.h"
#include "library/play_progress.h"
#include "media/page_video.h"
#include "media/resume_keeper.h"
#include "program_test_main.h"
#include "remote/content_server.h"
#include "shell/engine_flags.h"
#include "shell/globals.h"
#include "shell/handlers.h"
#include "shell/player.h"
#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/program_directory.h"
#include "ui/window_loader.h"

#include <QApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    ApplyEngineFlags();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        return 2;
    ChangeRuntimeSettings([&](RuntimeSettings& s) {
        s.programDirectory = arguments.at(1);
        s.contentServer = arguments.at(2);
        // The last position reaches the library within a second of playing instead of ten.
        s.resumeRules.writeInterval = std::chrono::milliseconds(1000);
    });

    ResetGlobals();
    LoadMainWindow();
    Form* window = MainWindow();
    if (!window)
        return 3;
    InstallPlayer(window);
    auto* pane = window->Get<BrowserPane>(u"播放页"_s);
    auto* keeper = pane ? pane->findChild<ResumeKeeper*>() : nullptr;
    if (!keeper)
        return 4;
    QObject::connect(keeper, &ResumeKeeper::Decided, [](double target) {
        std::printf("decided %.3f\n", target);
        std::fflush(stdout);
    });
    pane->SetAddress(arguments.at(3));
    ShowPlayPane();
    QApplication::exec();
    return 0;
}
