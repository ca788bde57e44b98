#pragma once
// Which Qt platform the program runs on, chosen from the desktop session before the application
// object exists.

#include <QByteArray>

#include <functional>

// `environment` gives a variable's value, empty when it is unset. The result is the value for
// QT_QPA_PLATFORM, or empty to leave Qt's own choice alone.
//
// A Wayland client cannot place its windows, yet the program places its main window, docks its
// panels to it and nudges it for repaints. So in a Wayland session that offers X11 through
// Xwayland the program runs as an X11 client, falling back to Wayland should that fail. A
// platform the user chose always stands.
QByteArray ChoosePlatform(const std::function<QByteArray(const char*)>& environment);

// Applies the choice to this process; call before the application object exists. Gives back
// what it set, so that RestorePlatformEnvironment can take it away again once the application
// has its platform: children (the web engine's processes, a browser opened for a link) see the
// environment the user gave.
QByteArray ApplyPlatformChoice();
void RestorePlatformEnvironment(const QByteArray& applied);

// The line said on standard error when the program runs where it cannot place windows.
extern const char* const kWithoutPlacementNotice;

// Says it, once, if the application's platform cannot place windows. After the application
// object exists.
void ReportPlatformLimits();
