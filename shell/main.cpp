// Tessik: program start.

#include "browse/site_address.h"
#include "library/library_paths.h"
#include "library/side_panels.h"
#include "runtime/runtime_settings.h"
#include "shell/command_line.h"
#include "shell/engine_flags.h"
#include "shell/globals.h"
#include "shell/graphics_backend.h"
#include "shell/handlers.h"
#include "shell/platform_choice.h"
#include "shell/player.h"
#include "shell/program_exit.h"
#include "shell/screen_reader.h"
#include "shell/shortcuts.h"
#include "shell/single_instance.h"
#include "tessik_constants.h"
#include "ui/browser_pane.h"
#include "ui/browser_profile.h"
#include "ui/form.h"
#include "ui/fullscreen.h"
#include "ui/program_directory.h"
#include "ui/startup_trace.h"
#include "ui/window_loader.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    TraceStartup("main");
    // The build's values, included here alone so that changing one rebuilds this file and the
    // program's link; every layer reads them from the runtime settings.
    RuntimeSettings built;
    built.contentServer = QString::fromUtf8(TESSIK_CONTENT_SERVER);
    built.contactAddress = QString::fromUtf8(TESSIK_CONTACT_ADDRESS);
    built.version = QString::fromUtf8(TESSIK_VERSION);
    SetRuntimeSettings(built);

    // Help, versions and the favourites file commands answer without a window or the engine.
    const CommandLine command = ReadCommandLine(ProgramArguments(argc, argv));
    if (command.action != CommandLine::Action::Start)
        return RunCommand(command, argc, argv);

#if defined(__GLIBC__)
    // Two heaps for all threads rather than one per thread that allocates: the engine's many
    // threads each left a heap of their own holding freed pages.
    mallopt(M_ARENA_MAX, 2);
#endif
    // The site address needs nothing of Qt: it is on its way while the window is made.
    StartSiteAddressDownload();
    // Chromium's sandbox cannot start as root; for every other user it stays on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ApplyEngineFlags();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt is shown none of the arguments: they are the program's own.
    int qtArgc = argc > 0 ? 1 : 0;
    const QByteArray platform = ApplyPlatformChoice();
    QApplication app(qtArgc, argv);
    TraceStartup("application made");
    // Asked now, answered while the library, the single-program check and the compositing choice
    // are made; the engine needs the answer only as the first page is made.
    const std::shared_future<bool> screenReaderRuns = AskWhetherScreenReaderRuns();
    RestorePlatformEnvironment(platform);
    ReportPlatformLimits();
    SetProgramIdentity();
    // No display name: Qt would add it to every window title it gives the window system ("版权申明
    // — Tessik"), where each window's title is exactly its own. The main window's caption is the
    // program's name already.
    // Lets a Wayland desktop match the window with the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSIK_APP_ID));
    QApplication::setWindowIcon(QIcon(u":/images/icon/tessik-128.png"_s));

    // The library beside the program, or the user's own copy of it (the application name, with
    // no organisation name, makes that ~/.local/share/tessik/sddc.cee).
    // It is checked, and upgraded, before anything else touches it.
    const LibraryPlace library = StartLibrary(ProgramDirectory(), UserLibraryDirectory());
    TraceStartup("library checked");
    // The engine's cookies and site data are as private as the library: never in another
    // user's folder.
    SetProfileFolderCheck(WhyFolderNotOwn);

    // A second start on the same library hands over to the running program and ends.
    QString whyNoInstance;
    const QString instanceName = InstanceServerName(library.file, &whyNoInstance);
    if (instanceName.isEmpty())
        qWarning().noquote() << u"tessik: one program per user is off (a second start opens a"_s
                             << u"second program on the same library):"_s << whyNoInstance;
    // A program that hands over still lets the bus question end before the application goes.
    const auto handedOver = [&] {
        screenReaderRuns.wait();
        return 0;
    };
    if (BringRunningInstanceToFront(instanceName))
        return handedOver();
    InstanceListener instance(
        instanceName,
        [] {
            BrowserPane* fullscreen = FullscreenPane();
            return fullscreen ? fullscreen->window() : static_cast<QWidget*>(MainWindow());
        },
        RefreshFavouritesPanelIfVisible);
    if (!instance.Listening() && BringRunningInstanceToFront(instanceName))
        return handedOver();

    ApplyCompositingChoice();
    TraceStartup("compositing chosen");
    ShowPagesToScreenReaders(screenReaderRuns);
    TraceStartup("screen reader answer in");
    ResetGlobals();
    // Shown once the loop has run: shown first, it held the home page's request back by about
    // as long as the show takes (25 ms), and the window maps no later.
    LoadMainWindow(ShowWhen::AfterLoopTurn);
    TraceStartup("main window loaded");
    if (Form* window = MainWindow()) {
        InstallShortcuts(window);
        InstallPlayer(window);
    }
    TraceStartup("event loop");
    QApplication::exec();
    CloseBrowserProfile();
    EndProgram();
}
