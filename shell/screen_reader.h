#pragma once
// Web content for screen readers. The engine keeps pages out of the accessibility tree on Linux
// unless QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY is set, because building that tree slows pages;
// the program sets it only when the desktop says a screen reader is running.

#include <chrono>
#include <future>

class QDBusConnection;

// Whether the desktop's accessibility bus says a screen reader runs
// (org.a11y.Status.ScreenReaderEnabled of org.a11y.Bus on bus, the session bus). Never starts
// that bus: with none running there is no screen reader. False with no bus, or no answer within
// timeout. Any thread, once the application object exists; blocks at most timeout.
bool ScreenReaderEnabled(const QDBusConnection& bus, std::chrono::milliseconds timeout);

// Begins asking the session bus whether a screen reader runs, on a worker, so that connecting to
// the bus overlaps the rest of the start instead of preceding it; answered at once, with no
// question, when the user has set QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY. UI thread, once the
// application object exists; blocks on nothing.
std::shared_future<bool> AskWhetherScreenReaderRuns();

// Sets QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY when the answer says a screen reader runs; a value
// the user set stays as it is. UI thread, before the first page is made (the engine reads it
// once); blocks until the answer is in (at most the bus time-out).
void ShowPagesToScreenReaders(const std::shared_future<bool>& screenReaderRuns);
