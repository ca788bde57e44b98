#pragma once
// Creating windows from their definitions and finding the ones that exist.

#include "ui/layout_file.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class Form;
class QObject;

// Event handlers by the names the definitions bind them to.
struct Handlers {
    QHash<QString, std::function<void()>> actions;
    QHash<QString, std::function<void(int)>> keyDown;
    QHash<QString, std::function<std::optional<bool>()>> newWindow;
};

// Non-visual kinds that another layer provides (the database controls); made with the window
// as parent. UI thread, before windows that use the kind are loaded.
using ControlFactory = std::function<QObject*(Form* window)>;
void RegisterControlKind(const QString& kind, ControlFactory factory);

// Loads a window: creates it from its definition (":/layouts/<name>.layout", spaces as "_")
// unless it exists, firing its created event, and shows it if it is visible at creation.
// Gives the existing window unchanged otherwise. UI thread.
Form* LoadWindow(const QString& definitionName, const Handlers& handlers);
// The same from a parsed definition (tests use their own).
Form* LoadWindow(const WindowDef& definition, const Handlers& handlers);
// The window of that definition while it exists, else nullptr. UI thread.
Form* FindWindow(const QString& definitionName);
// The program's main window while it exists, else nullptr. UI thread.
Form* MainWindow();
// The parsed definition of a built-in layout; aborts the program on a malformed built-in file.
const WindowDef& BuiltInDefinition(const QString& definitionName);
