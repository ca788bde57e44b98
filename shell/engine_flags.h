#pragma once
// The web engine's own command-line flags (QTWEBENGINE_CHROMIUM_FLAGS): the user's, with what the
// program needs added.

#include <QByteArray>

// The flags to run the engine with, given the user's own: the engine's desktop media player
// (its media-key and system media-controls handling, which puts a second player for the same
// film on the session bus) is switched off, unless the user's flags switch it on by name. The
// user's flags are kept; a disable-features list of theirs is extended, not replaced. Pure; any
// thread.
QByteArray EngineFlags(const QByteArray& userFlags);

// Sets QTWEBENGINE_CHROMIUM_FLAGS to EngineFlags of its present value. Before the application
// object, on the main thread.
void ApplyEngineFlags();
