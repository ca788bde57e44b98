// Handlers that do nothing, one for every name a definition binds: for loading a window whose
// events are left alone.
#pragma once

#include "ui/window_loader.h"

#include <optional>

inline Handlers InertHandlers(const WindowDef& def)
{
    Handlers h;
    ForEachBinding(def, [&h](const QString& event, const QString& handler) {
        if (event == QStringLiteral("key down"))
            h.keyDown[handler] = [](int) {};
        else if (event == QStringLiteral("new window"))
            h.newWindow[handler] = [] { return std::optional<bool>(); };
        else
            h.actions[handler] = [] {};
    });
    return h;
}
