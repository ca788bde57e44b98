/*
 * Reads the address from the current runtime settings at each call.
 */
#include "remote/content_server.h"

#include "runtime/runtime_settings.h"

QString ContentServerBase() { return CurrentRuntimeSettings().contentServer; }
