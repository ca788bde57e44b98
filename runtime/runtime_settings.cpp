/*
 * Keeps one process-wide settings object behind a mutex and hands out whole copies, never a
 * reference into it.
 */
#include "runtime/runtime_settings.h"

#include <mutex>

namespace {
std::mutex g_mutex;
RuntimeSettings g_settings;
}

RuntimeSettings CurrentRuntimeSettings()
{
    const std::lock_guard lock(g_mutex);
    return g_settings;
}

void SetRuntimeSettings(const RuntimeSettings& settings)
{
    const std::lock_guard lock(g_mutex);
    g_settings = settings;
}
