/*
 * Picks a value for QT_QPA_PLATFORM from the session's variables and sets it for the time the
 * application object is being created. What ApplyPlatformChoice returns goes to
 * RestorePlatformEnvironment afterwards.
 */
#include "shell/platform_choice.h"

#include <QGuiApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

const char* const kWithoutPlacementNotice
    = "tessik: running as a Wayland client, which cannot place its windows: the desktop places "
      "the main window, and the history and favourites panels open where it puts them instead of "
      "at the window's right edge (a session with Xwayland gives the program an X11 display).\n";

QByteArray ChoosePlatform(const std::function<QByteArray(const char*)>& environment)
{
    if (!environment("QT_QPA_PLATFORM").isEmpty())
        return {};
    // Either tells of a Wayland session: the login manager's session type, or a compositor
    // handed to this process (a nested or headless one sets no session type).
    const bool wayland
        = environment("XDG_SESSION_TYPE") == "wayland" || !environment("WAYLAND_DISPLAY").isEmpty();
    // Without DISPLAY there is no X server to name. With XDG_SESSION_TYPE at wayland and DISPLAY
    // at :0 the answer is xcb;wayland, which Qt tries from left to right.
    if (!wayland || environment("DISPLAY").isEmpty())
        return {};
    return "xcb;wayland";
}

QByteArray ApplyPlatformChoice()
{
    const QByteArray platform = ChoosePlatform([](const char* name) { return qgetenv(name); });
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    return platform;
}

void RestorePlatformEnvironment(const QByteArray& applied)
{
    // Removes the variable only while it still holds the applied value; an empty applied means
    // nothing was set.
    if (!applied.isEmpty() && qgetenv("QT_QPA_PLATFORM") == applied)
        qunsetenv("QT_QPA_PLATFORM");
}

void ReportPlatformLimits()
{
    if (QGuiApplication::platformName().startsWith(u"wayland"_s))
        std::fputs(kWithoutPlacementNotice, stderr);
}
