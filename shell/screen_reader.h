#pragma once
// Web content for screen readers. The engine keeps pages out of the accessibility tree on Linux
// unless QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY is set, because building that tree slows pages;
// the program sets it only when the desktop says a screen reader is running.

#include <chrono>

class QDBusConnection;

// Whether the desktop's accessibility bus says a screen reader runs
// (org.a11y.Status.ScreenReaderEnabled of org.a11y.Bus on bus, the session bus). Never starts
// that bus: with none running there is no screen reader. False with no bus, or no answer within
// timeout. UI thread, once the application object exists; blocks at most timeout.
bool ScreenReaderEnabled(const QDBusConnection& bus, std::chrono::milliseconds timeout);

// Sets QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY when a screen reader runs; a value the user set
// stays as it is. UI thread, before the first page is made (the engine reads it once).
void ShowPagesToScreenReaders();
